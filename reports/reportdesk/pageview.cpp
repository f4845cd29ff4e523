#include "reports/reportdesk/pageview.h"

namespace reportdesk {

PageView::PageView(QWidget *parent) : QTextBrowser(parent) {}

// An empty resource, not a null one: for a null one the document reads the file itself.
QVariant PageView::loadResource(int, const QUrl &)
{
    return QByteArray();
}

} // namespace reportdesk
