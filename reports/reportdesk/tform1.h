#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"
#include "reports/reportdesk/pagefiles.h"
#include "reports/reportdesk/placeholders.h"
#include "ui_tform1.h"

#include <QDateTime>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QStackedWidget;

namespace reportdesk {

class TForm2;
class TForm3;

/// The page file at or above this size is not shown in the window.
inline constexpr qint64 viewLimit = 30'000'000;

/// The main window of reportdesk: one report definition of vtl_reportdesk, chosen by the
/// report id of the command line, run with the window's inputs into an HTML page that the
/// window shows, prints, saves and hands to other programs.
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT
public:
    /// Creates the window from the program's arguments (without the program name) for the
    /// configured language, loads the definition and runs the report once.
    TForm1(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);
    ~TForm1() override;

    /// Runs the report: the preparatory statements, the SELECT with its sort, the page.
    /// A failure shows its message and leaves the page shown before.
    void run();

    void refreshbtnClick();
    void previewbtnClick();
    void comunsbtnClick();
    void BrowsermenuClick();
    /// Writer, Calc, Word, Excel: the page copied to "temp<id>." + extension and opened.
    void openCopy(const QString &extension);
    void sqvebtnClick();
    void printbtnClick();
    /// A click on a row of the variables grid: its pick dialog, then the rerun rule.
    void StringGrid1Click(int row);

    vtl::db::Connection MySQL51;
    /// The report's SELECT, shown in the raw grid.
    vtl::db::Query SQLQuery1;
    /// The definition and the preparatory statements.
    vtl::db::Query SQLQuery2;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;

    const QString lang;
    QString reportid;
    QString filtertext;
    QString companyname;
    QStringList statements;
    QString reporttitle;
    QStringList captions;
    QStringList coltypes;
    QStringList sumflags;
    /// The rows of the variables grid.
    QList<VariableRow> variables;
    /// The report's SQL as loaded, whose placeholders decide the shown inputs.
    QString querytext;

    /// The working files of this report.
    const PageFiles &files() const { return m_files; }
    /// The SELECT of the last run as sent.
    QString selectsql() const { return m_selectsql; }
    /// Whether the window's view holds a page (the last page was small enough).
    bool pageInView() const { return m_pageInView; }
    /// The time a page is stamped with; tests set their own.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    /// The locale whose long time format writes that time: the system's; tests set their own.
    QLocale timeLocale = QLocale::system();

    /// The views: the page view or the raw grid in front.
    QStackedWidget *views = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QStringList &arguments);
    void readConnection(const QStringList &arguments);
    void loadDefinition();
    void runPreparatory(const Inputs &inputs);
    void setUpColumns();
    void SQLQuery1BeforeOpen();
    void SQLQuery1AfterOpen();
    void showInputs();
    Inputs inputs() const;
    void checkDates() const;
    QString escape(const QString &text) const;
    QList<bool> shownColumns() const;
    QStringList variableLines() const;
    void showVariables();
    /// The rerun rule of an input change: close the result; run when Automatic is ticked.
    void inputChanged();
    /// A date changed: the rerun rule once it holds a whole date; until then the result
    /// only closes.
    void dateChanged(const vtl::widgets::DateEdit *date);
    /// The editing of a date ended (Enter, or the focus left it).
    void dateLeft();
    void setRunning(bool running);
    bool requirePage();
    void handle(const std::function<void()> &handler);

    PageFiles m_files;
    QString m_selectsql;
    QString m_pagetitle;
    bool m_selectSet = false;
    bool m_running = false;
    QPointer<QWidget> m_focusBeforeRun;
    bool m_pageInView = false;
};

} // namespace reportdesk
