#include "printing/printdock/tmainform.h"

#include "common/app/moduleconnection.h"
#include "common/app/suitedatabase.h"
#include "common/cipher.h"
#include "common/commandline.h"
#include "common/formats.h"
#include "common/inifile.h"
#include "common/options.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "common/version.h"
#include "printing/engine/previewdialog.h"
#include "printing/engine/printjob.h"
#include "printing/engine/templatefile.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>

#include <stdexcept>

namespace printdock {

namespace {

const char *const templateRowSql = "select id as kod,report,sql1,sql2,copies as broi,\n"
                                   "auto,vis,preview,print\n"
                                   "from vtl_reports where\n"
                                   "id=:KOD and\n"
                                   "lang= if(TRIM(:LANG)='','en',:LANG)";

QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/vtl/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

TMainForm::TMainForm(const QStringList &arguments, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , SQLQuery(&MySQL51)
    , SQLQuery1(&MySQL51)
    , SQLQuery2(&MySQL51)
    , SQLScript1(&MySQL51)
    , printer(QPrinter::HighResolution)
    , m_arguments(arguments)
    , m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder)
{
    setupUi(this);
    showbtn->setIcon(icon("preview"));
    Printbtn->setIcon(icon("print"));
    ToolButton1->setIcon(icon("close"));
    connect(showbtn, &QAction::triggered, this, [this] { vtl::guarded(this, [this] { showbtnClick(); }); });
    connect(Printbtn, &QAction::triggered, this, [this] { vtl::guarded(this, [this] { PrintbtnClick(); }); });
    connect(ToolButton1, &QAction::triggered, this, &QWidget::close);
    // The window sees every key first: Esc closes it wherever the focus is.
    auto *escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WindowShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);

    frReport1.dataSets().add(vtl::report::masterDataSetName, &SQLQuery1);
    frReport1.dataSets().add(vtl::report::detailDataSetName, &SQLQuery2);
    SQLQuery.setSql(QString::fromLatin1(templateRowSql));
    vtl::guarded(nullptr, [this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

QString TMainForm::option(QChar shortName, const QString &longName) const
{
    return vtl::option(shortName, longName, m_arguments);
}

QString TMainForm::workingFile() const
{
    return m_workingFile;
}

// "<kod>-XXXXXX.lrf": runs of one report at the same time (Print pressed twice, two sales
// windows) never share a file that the first of them to close would delete.
void TMainForm::reserveWorkingFile()
{
    QTemporaryFile file(QDir(m_programFolder).filePath(kod + QStringLiteral("-XXXXXX.lrf")));
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error(QStringLiteral("The working file of report %1 cannot be made in %2: %3")
                                     .arg(kod, QDir::toNativeSeparators(m_programFolder), file.errorString())
                                     .toStdString());
    m_workingFile = file.fileName();
}

// Each step runs only when the ones before it succeeded: the first failure ends the
// creation with its own message, and the window opens as far as it was set up.
void TMainForm::FormCreate()
{
    resize(width(), 55);
    connectDatabase();
    runSetscript();
    openTemplateRow();
    openData();
    reserveWorkingFile();
    vtl::report::writeTemplateText(workingFile(), SQLQuery.field(QStringLiteral("report")).toString());
    frReport1.loadFromFile(workingFile());
    act();
    setWindowTitle(windowTitle() + vtl::getversionstring());
    QGuiApplication::setApplicationDisplayName(windowTitle());
}

void TMainForm::connectDatabase()
{
    MySQL51.setSettings(vtl::moduleConnection(m_arguments));
    MySQL51.setAfterConnect([](vtl::db::Connection &connection) {
        for (const QString &statement : vtl::connectionPreamble())
            connection.exec(statement);
    });
    vtl::openSuiteDatabase(MySQL51);
}

// The request's user variables. Only statements that set user variables to whole
// numbers run; any other text is refused before a statement is sent.
void TMainForm::runSetscript()
{
    const QString plain = vtl::decrypt(option(u'q', QStringLiteral("query"))).remove(u'"');
    if (plain.trimmed().isEmpty())
        return;
    const std::optional<QStringList> statements = vtl::setscriptStatements(plain.trimmed());
    if (!statements)
        throw std::runtime_error("The print request's -q script may only set user variables to whole numbers; "
                                 "it was not run and nothing was printed.");
    SQLScript1.setScript(statements->join(u';'));
    // Kept for the session: a reconnection sets the request's variables again.
    for (const QString &statement : SQLScript1.statements())
        MySQL51.execForSession(statement);
}

void TMainForm::openTemplateRow()
{
    // A report id that is no whole number would match report 0 in the server's
    // comparison of a number with text.
    kod = QString::number(vtl::requireWhole(option(u'i', QStringLiteral("item"))));
    const QString lang = vtl::IniFile(QString::fromLatin1(vtl::configFileName)).read(QStringLiteral("GENERAL"), QStringLiteral("language"));
    SQLQuery.setParam(QStringLiteral("KOD"), kod.toLongLong());
    SQLQuery.setParam(QStringLiteral("LANG"), lang);
    SQLQuery.open();
    if (SQLQuery.isEmpty())
        throw std::runtime_error(QStringLiteral("There is no print template for report %1 in the language \"%2\"; "
                                                "nothing was printed.")
                                     .arg(kod, lang.trimmed().isEmpty() ? QStringLiteral("en") : lang)
                                     .toStdString());
    broi = SQLQuery.field(QStringLiteral("broi")).value().toLongLong();
    vis = SQLQuery.field(QStringLiteral("vis")).toInt();
    preview = SQLQuery.field(QStringLiteral("preview")).toInt();
    print = SQLQuery.field(QStringLiteral("print")).toInt();
}

void TMainForm::openData()
{
    for (auto [query, column] : {std::pair{&SQLQuery1, "sql1"}, std::pair{&SQLQuery2, "sql2"}}) {
        const QString sql = SQLQuery.field(QString::fromLatin1(column)).toString();
        if (sql.trimmed().isEmpty())
            continue;
        query->setSql(sql);
        query->close();
        query->open();
    }
}

void TMainForm::act()
{
    const QString mode = option(u'a', QStringLiteral("auto"));
    if (mode == QLatin1String("1")) {
        if (print == 1)
            printAll();
        if (preview == 1)
            showPreview(prepare());
        closeBeforeShown();
    } else if (mode == QLatin1String("p")) {
        printAll();
        closeBeforeShown();
    } else if (mode == QLatin1String("v")) {
        showPreview(prepare());
        closeBeforeShown();
    }
}

void TMainForm::closeBeforeShown()
{
    FormClose();
    hide();
}

vtl::report::PreparedReport TMainForm::prepare()
{
    vtl::report::PreparedReport prepared = frReport1.prepare();
    // One warning per run lists every expression that printed as a marker.
    if (!prepared.warnings.isEmpty() && !m_warned) {
        m_warned = true;
        vtl::showMessage(QStringLiteral("Some expressions of report %1 cannot be printed and show as [?...]:\n%2")
                             .arg(kod, prepared.warnings.join(u'\n')),
                         this);
    }
    return prepared;
}

void TMainForm::printAll()
{
    const vtl::report::PreparedReport prepared = prepare();
    vtl::report::printReport(prepared, printer, {1, prepared.pageCount(), int(std::max<qint64>(broi, 1))});
}

void TMainForm::showPreview(const vtl::report::PreparedReport &prepared)
{
    vtl::report::PreviewDialog dialog(prepared, this);
    // The HTML export writes each cell's look inline.
    dialog.setHtmlStyle(vtl::report::HtmlStyle::Inline);
    vtl::execDialog(dialog);
}

void TMainForm::showbtnClick()
{
    showPreview(prepare());
}

void TMainForm::PrintbtnClick()
{
    // Once the automatic work or another run for the same report has deleted the working
    // file, the template loaded at start-up is printed.
    if (QFile::exists(workingFile()))
        frReport1.loadFromFile(workingFile());
    vtl::report::PreparedReport prepared = prepare();
    QPrintDialog dialog(&printer, this);
    vtl::report::setUpPrintDialog(dialog, prepared.pageCount());
    if (vtl::execDialog(dialog) != QDialog::Accepted)
        return;
    // The pages do not depend on the printer: whether the user chose another printer or
    // not, switching the report to it succeeds, so it is always prepared again for it.
    prepared = prepare();
    vtl::report::printReport(prepared, printer, vtl::report::chosenRange(printer, prepared.pageCount()));
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TMainForm::FormShow()
{
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (!option(u'a', QStringLiteral("auto")).isEmpty() && vis == 0)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose()
{
    if (!m_workingFile.isEmpty())
        QFile::remove(m_workingFile);
}

} // namespace printdock
