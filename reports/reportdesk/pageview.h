#pragma once
#include <QTextBrowser>

namespace reportdesk {

/// The view of a report page. The page's cells hold the database's texts unescaped, so
/// a name may hold markup naming a file or an address: as the page's own policy says, the
/// view loads nothing beyond the page itself (a device such as /dev/zero would never end).
class PageView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace reportdesk
