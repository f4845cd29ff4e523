/*
 * A dialog that shows a PreparedReport page by page in a scroll area, with a toolbar to open and
 * save prepared reports, print, save PDF or HTML, move between pages, zoom and find text. The
 * dialog owns the report and gives the page view a pointer to it, so setReport() replaces it in
 * place and points the view at it again. showPage() is the one path for changing pages: it clamps
 * the index, clears a find mark left on another page, syncs the page box and enables the actions.
 * Zoom is applied again on show and resize because the fit choices depend on the viewport, and
 * find remembers its last hit so repeated finds move on.
 */
#include "printing/engine/previewdialog.h"

#include "common/seams/desktop.h"
#include "common/seams/filedialogs.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "common/siteaddresses.h"
#include "printing/engine/painter.h"
#include "printing/engine/pageview.h"
#include "printing/engine/preparedfile.h"
#include "printing/engine/printjob.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vtl::report {

namespace {

// These texts are both the zoom box's entries and what applyZoom() compares its current text with,
// so one change alters both.
const char *const fitWidth = "Fit width";
const char *const fitPage = "Fit page";
// Shown as "N%" entries and read back by applyZoom() by stripping the percent sign.
const int zoomPercents[] = {50, 75, 100, 125, 150, 200, 300, 400};
// The preview shows English texts in every program, so its help page is the English one.
const char *const helpLanguage = "en";
const char *const helpPage = "preview.html";

// The preview's own pictures; print, preview and close are the suite's toolbar pictures.
QIcon icon(const char *name)
{
    // The preview's own resource path is tried first; when no such file exists the suite's path is
    // used.
    const QString own = QStringLiteral(":/reportengine/icons/%1.svg").arg(QLatin1String(name));
    return QIcon(QFile::exists(own) ? own : QStringLiteral(":/vtl/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

PreviewDialog::PreviewDialog(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowIcon(icon("preview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(m_toolBar);

    pageView = new PageView;
    pageView->setObjectName(QStringLiteral("pageView"));
    pageView->setReport(&m_report);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(pageView);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll, 1);
    // Creates the page box and page count label, so it must come before showTitleAndCount(), which
    // sets their range and text.
    buildToolBar();
    showTitleAndCount();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Ninety percent of the screen, capped at 980 by 1100: a 1366 by 768 screen gives 980 by 691.
    resize(std::min(980, screen.width() * 9 / 10), std::min(1100, screen.height() * 9 / 10));
    showPage(0);
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::buildToolBar()
{
    // Creates a toolbar action with its object name and, when given, its shortcut.
    auto action = [this](const char *name, const char *iconName, const QString &text, const QKeySequence &key) {
        auto *a = m_toolBar->addAction(icon(iconName), text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    openAction = action("openAction", "open", QStringLiteral("Open"), QKeySequence::Open);
    openAction->setToolTip(QStringLiteral("Open a saved report"));
    saveAction = action("saveAction", "save", QStringLiteral("Save"), QKeySequence::Save);
    saveAction->setToolTip(QStringLiteral("Save the report as prepared, to open it again later"));
    printAction = action("printAction", "print", QStringLiteral("Print"), QKeySequence::Print);
    savePdfAction = action("savePdfAction", "savepdf", QStringLiteral("PDF"), QKeySequence());
    savePdfAction->setToolTip(QStringLiteral("Save as PDF"));
    saveHtmlAction = action("saveHtmlAction", "savehtml", QStringLiteral("HTML"), QKeySequence());
    saveHtmlAction->setToolTip(QStringLiteral("Save as HTML"));
    m_toolBar->addSeparator();

    firstPageAction = action("firstPageAction", "first", QStringLiteral("First page"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    previousPageAction = action("previousPageAction", "previous", QStringLiteral("Previous page"), QKeySequence(Qt::Key_PageUp));
    pageBox = new QSpinBox(this);
    pageBox->setObjectName(QStringLiteral("pageBox"));
    pageBox->setAccelerated(true);
    m_toolBar->addWidget(pageBox);
    m_pageCount = new QLabel(this);
    m_toolBar->addWidget(m_pageCount);
    nextPageAction = action("nextPageAction", "next", QStringLiteral("Next page"), QKeySequence(Qt::Key_PageDown));
    lastPageAction = action("lastPageAction", "last", QStringLiteral("Last page"), QKeySequence(Qt::CTRL | Qt::Key_End));
    m_toolBar->addSeparator();

    zoomBox = new QComboBox(this);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    zoomBox->addItem(QLatin1String(fitWidth));
    zoomBox->addItem(QLatin1String(fitPage));
    for (int percent : zoomPercents)
        zoomBox->addItem(QStringLiteral("%1%").arg(percent));
    zoomBox->setToolTip(QStringLiteral("Zoom"));
    m_toolBar->addWidget(zoomBox);
    m_toolBar->addSeparator();

    findEdit = new QLineEdit(this);
    findEdit->setObjectName(QStringLiteral("findEdit"));
    findEdit->setPlaceholderText(QStringLiteral("Find text"));
    findEdit->setClearButtonEnabled(true);
    findEdit->setMaximumWidth(170);
    m_toolBar->addWidget(findEdit);
    findAction = action("findAction", "find", QStringLiteral("Find"), QKeySequence(QKeySequence::FindNext));
    // Ctrl+F is an action of the dialog, not of the toolbar, so it has no button and only moves
    // the focus to the find box.
    auto *focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, findEdit, [this] { findEdit->setFocus(); findEdit->selectAll(); });

    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    helpAction = action("helpAction", "help", QStringLiteral("Help"), QKeySequence::HelpContents);
    closeAction = action("closeAction", "close", QStringLiteral("Close"), QKeySequence());

    // Words for Print and Close only, so that the whole bar fits a small screen; the
    // other buttons have their words in the tooltips.
    for (QAction *a : {openAction, saveAction, savePdfAction, saveHtmlAction, firstPageAction, previousPageAction,
                       nextPageAction, lastPageAction, findAction, helpAction}) {
        // The widget for an action may not be a tool button, so the style is set only where the
        // cast succeeds.
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    connect(openAction, &QAction::triggered, this, &PreviewDialog::openClick);
    connect(saveAction, &QAction::triggered, this, [this] { saveClick(SaveFormat::Prepared); });
    connect(printAction, &QAction::triggered, this, &PreviewDialog::printClick);
    connect(savePdfAction, &QAction::triggered, this, [this] { saveClick(SaveFormat::Pdf); });
    connect(saveHtmlAction, &QAction::triggered, this, [this] { saveClick(SaveFormat::Html); });
    connect(firstPageAction, &QAction::triggered, this, [this] { showPage(0); });
    connect(previousPageAction, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(nextPageAction, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(lastPageAction, &QAction::triggered, this, [this] { showPage(m_report.pageCount() - 1); });
    // showPage() sets the box's value with its signals blocked, so this connection does not call
    // it again.
    connect(pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(zoomBox, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    connect(findAction, &QAction::triggered, this, &PreviewDialog::findClick);
    connect(findEdit, &QLineEdit::returnPressed, this, &PreviewDialog::findClick);
    // Only typed edits reset the search, so the next find starts on the shown page from its first
    // item.
    connect(findEdit, &QLineEdit::textEdited, this, [this] { m_foundItem = -1; pageView->setMark({}); });
    connect(helpAction, &QAction::triggered, this, &PreviewDialog::helpClick);
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
}

int PreviewDialog::currentPage() const
{
    return pageView->page();
}

void PreviewDialog::showPage(int index)
{
    // With 5 pages, 7 becomes 4 and -1 becomes 0; with no pages every index becomes 0.
    index = std::clamp(index, 0, std::max(0, m_report.pageCount() - 1));
    if (index != pageView->page())
        pageView->setMark({});
    pageView->setPage(index);
    const QSignalBlocker blocker(pageBox);
    pageBox->setValue(index + 1);
    updateActions();
}

void PreviewDialog::updateActions()
{
    const int page = currentPage();
    // With no pages last is -1, so every navigation action is disabled along with save and print.
    const int last = m_report.pageCount() - 1;
    firstPageAction->setEnabled(page > 0);
    previousPageAction->setEnabled(page > 0);
    nextPageAction->setEnabled(page < last);
    lastPageAction->setEnabled(page < last);
    const bool pages = m_report.pageCount() > 0;
    saveAction->setEnabled(pages);
    printAction->setEnabled(pages);
    savePdfAction->setEnabled(pages);
    saveHtmlAction->setEnabled(pages);
}

void PreviewDialog::setZoomChoice(const QString &choice)
{
    const int index = zoomBox->findText(choice);
    if (index >= 0)
        zoomBox->setCurrentIndex(index);
}

void PreviewDialog::applyZoom()
{
    const QString choice = zoomBox->currentText();
    const QSize room = m_scroll->viewport()->size();
    if (choice == QLatin1String(fitWidth))
        pageView->setZoom(pageView->zoomToFitWidth(room.width() - m_scroll->verticalScrollBar()->sizeHint().width()));
    else if (choice == QLatin1String(fitPage))
        pageView->setZoom(pageView->zoomToFitPage(room));
    else
        pageView->setZoom(QString(choice).remove(u'%').toDouble() / 100);
}

void PreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    applyZoom();
}

void PreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    applyZoom();
}

bool PreviewDialog::findNext(const QString &text)
{
    if (text.isEmpty() || m_report.pageCount() == 0)
        return false;
    // A new search starts on the shown page at its first item; a repeated one continues after the
    // last hit on that hit's page, even when another page is shown now.
    int page = m_foundItem < 0 ? currentPage() : m_foundPage;
    int item = m_foundItem + 1;
    // Every page once, starting where the last find stopped and going round.
    for (int step = 0; step <= m_report.pageCount(); ++step) {
        const QList<PreparedItem> &items = m_report.pages[page].items;
        for (; item < items.size(); ++item) {
            // Only text items match, by their joined lines and ignoring case.
            if (items[item].kind == ReportObject::Kind::Text && items[item].text().contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                showPage(page);
                // The mark is set after showPage(), which clears marks when the page changes.
                pageView->setMark(items[item].rect);
                const QPointF shown = pageView->toWidget(items[item].rect.center());
                m_scroll->ensureVisible(int(shown.x()), int(shown.y()), 60, 120);
                return true;
            }
        }
        page = (page + 1) % m_report.pageCount();
        item = 0;
    }
    return false;
}

void PreviewDialog::findClick()
{
    const QString text = findEdit->text();
    if (text.isEmpty()) {
        findEdit->setFocus();
        return;
    }
    // When nothing matches, any old mark is cleared before the message is shown.
    if (!findNext(text)) {
        pageView->setMark({});
        vtl::showMessage(QStringLiteral("\"%1\" was not found in the report.").arg(text), this);
    }
}

void PreviewDialog::printClick()
{
    // Printing runs inside vtl::guarded with this dialog.
    vtl::guarded(this, [this] { printWithDialog(m_report, m_printer, this); });
}

void PreviewDialog::openClick()
{
    vtl::FileRequest request;
    request.mode = vtl::FileRequest::Mode::Open;
    request.caption = QStringLiteral("Open a saved report");
    request.filter = QStringLiteral("Prepared reports (*.%1);;All files (*)").arg(QLatin1String(preparedReportSuffix));
    const QString path = vtl::chooseFile(request, this);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // setReport() runs only when loading returns, so a file that throws leaves the shown report as
    // it was.
    vtl::guarded(this, [&] { setReport(loadPreparedReport(path)); });
}

void PreviewDialog::setReport(PreparedReport report)
{
    // The view is pointed at the member again after the assignment, then the title and page range
    // are set before showPage() clamps and sets the page box.
    m_report = std::move(report);
    pageView->setReport(&m_report);
    showTitleAndCount();
    m_foundItem = -1;
    pageView->setMark({});
    showPage(0);
    // Zoom is applied again because a new paper size changes the fit choices.
    applyZoom();
}

void PreviewDialog::showTitleAndCount()
{
    setWindowTitle(m_report.name.isEmpty() ? QStringLiteral("Preview") : QStringLiteral("Preview - %1").arg(m_report.name));
    // The box's range keeps a minimum of 1 even when the report has no pages.
    pageBox->setRange(1, std::max(1, m_report.pageCount()));
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(m_report.pageCount()));
}

void PreviewDialog::saveClick(SaveFormat format)
{
    struct Kind
    {
        const char *caption;
        const char *suffix;
        const char *filter;
    };
    static const Kind kinds[] = {
        {"Save the prepared report", preparedReportSuffix, "Prepared reports (*.%1)"},
        {"Save as PDF", "pdf", "PDF files (*.%1)"},
        {"Save as HTML", "html", "HTML files (*.%1 *.htm)"},
    };
    // The table is indexed by int(format), so SaveFormat's values must stay in the order Prepared,
    // Pdf, Html.
    const Kind &kind = kinds[int(format)];
    const QString suffix = QLatin1String(kind.suffix);
    const QString base = m_report.name.isEmpty() ? QStringLiteral("report") : m_report.name;
    vtl::FileRequest request;
    request.mode = vtl::FileRequest::Mode::Save;
    request.caption = QLatin1String(kind.caption);
    // The suggested file is the report's name, or "report" when it has none, with the format's
    // suffix, such as "report.pdf".
    request.path = base + u'.' + suffix;
    // The filter's %1 becomes the suffix, so the HTML filter also lists .htm files.
    request.filter = QLatin1String(kind.filter).arg(suffix);
    request.defaultSuffix = suffix;
    const QString path = vtl::chooseFile(request, this);
    if (path.isEmpty())
        return;
    vtl::guarded(this, [&] {
        switch (format) {
        case SaveFormat::Prepared: savePreparedReport(m_report, path); break;
        case SaveFormat::Pdf: writePdf(m_report, path); break;
        case SaveFormat::Html: writeHtml(m_report, path, m_htmlStyle); break;
        }
    });
}

void PreviewDialog::helpClick()
{
    // The help page and language are fixed, so every program opens the same English preview page.
    vtl::openUrl(vtl::helpUrl(QLatin1String(helpLanguage), QLatin1String(helpPage)), QLatin1String(helpLanguage), this);
}

} // namespace vtl::report
