#pragma once
#include "printing/engine/htmlexport.h"
#include "printing/engine/preparedreport.h"

#include <QDialog>
#include <QPrinter>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace vtl::report {

class PageView;

/// The modal preview of a prepared report: pages, zoom (fit width, fit page, 50 to 400 %),
/// find, print through the print dialog, save the prepared report and open a saved one,
/// save as PDF or HTML, the help page; Esc closes it.
class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewDialog(PreparedReport report, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    /// How Save as HTML writes the cells' look (classes unless told otherwise).
    void setHtmlStyle(HtmlStyle style) { m_htmlStyle = style; }

    const PreparedReport &report() const { return m_report; }
    /// The page shown, 0-based.
    int currentPage() const;
    void showPage(int index);
    /// Zoom choices as offered: "Fit width", "Fit page" or a percentage.
    void setZoomChoice(const QString &choice);

    /// Finds the next text holding `text` (any case) after the one found last, going on
    /// from the first page at the end; marks it and shows its page. False when there is none.
    bool findNext(const QString &text);

    /// Shows another prepared report in place of the one shown, from its first page.
    void setReport(PreparedReport report);

    QAction *openAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *printAction = nullptr;
    QAction *savePdfAction = nullptr;
    QAction *saveHtmlAction = nullptr;
    QAction *firstPageAction = nullptr;
    QAction *previousPageAction = nullptr;
    QAction *nextPageAction = nullptr;
    QAction *lastPageAction = nullptr;
    QAction *findAction = nullptr;
    QAction *helpAction = nullptr;
    QAction *closeAction = nullptr;
    QSpinBox *pageBox = nullptr;
    QComboBox *zoomBox = nullptr;
    QLineEdit *findEdit = nullptr;
    PageView *pageView = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildToolBar();
    void showTitleAndCount();
    void applyZoom();
    void updateActions();
    void findClick();
    void printClick();
    void openClick();
    enum class SaveFormat { Prepared, Pdf, Html };
    void saveClick(SaveFormat format);
    void helpClick();

    PreparedReport m_report;
    HtmlStyle m_htmlStyle = HtmlStyle::Classes;
    QPrinter m_printer;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_pageCount = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_foundPage = 0;
    int m_foundItem = -1;
};

} // namespace vtl::report
