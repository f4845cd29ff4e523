/*
 * Provides the fixture for reportdesk tests. One demo database serves the whole suite, with the
 * company renamed to the name pages are checked for. Each test runs in its own temporary folder
 * made current, with a config.ini choosing English, and the previous folder is restored
 * afterwards. Helpers build the start arguments, write test definitions and open the window.
 * PrintRecorder replaces the installed PagePrinter while it lives.
 */
#include "tests/reports/reportdeskfixture.h"

#include "common/commandline.h"
#include "common/db/field.h"
#include "common/options.h"
#include "common/translation.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace reportdesk::test {

namespace {

// Created in SetUpTestSuite and reset in TearDownTestSuite; database() and db() dereference it, so
// they work only in between.
std::unique_ptr<vtl::test::TestDatabase> sharedDatabase;
QString originalFolder;

} // namespace

// install hands back the printer it replaces, which the destructor puts back, so recorders must
// end in reverse order of creation.
PrintRecorder::PrintRecorder()
    : previous_(PagePrinter::install(this))
{
}

PrintRecorder::~PrintRecorder()
{
    PagePrinter::install(previous_);
}

// Records the page's plain text and reports success without printing.
bool PrintRecorder::print(const QTextDocument &page, QWidget *)
{
    printed.append(page.toPlainText());
    return true;
}

void ReportdeskTest::SetUpTestSuite()
{
    sharedDatabase = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Demo);
    sharedDatabase->connection().exec(QStringLiteral("update vtl_company set name='Rila Trade Ltd.'"));
}

void ReportdeskTest::TearDownTestSuite()
{
    sharedDatabase.reset();
}

void ReportdeskTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    originalFolder = QDir::currentPath();
    // Relative paths such as config.ini and temp401.html now land in the test's own folder.
    QDir::setCurrent(folder.path());
    QFile config(QStringLiteral("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[GENERAL]\nlanguage=en\n");
}

void ReportdeskTest::TearDown()
{
    // Removes the rows define() wrote (ids from 9000) before restoring the folder, so one test's
    // definition never reaches the next.
    db().exec(QStringLiteral("delete from vtl_reportdesk where id >= 9000"));
    QDir::setCurrent(originalFolder);
}

vtl::test::TestDatabase &ReportdeskTest::database()
{
    return *sharedDatabase;
}

vtl::db::Connection &ReportdeskTest::db()
{
    return sharedDatabase->connection();
}

QStringList ReportdeskTest::startArguments(const QString &reportid, const QStringList &more)
{
    const vtl::db::ConnectionSettings settings = database().settings();
    // Head, connection arguments, a script setting user to 0, then "-s <reportid> -e 1"; splitting
    // it and dropping the first item leaves the arguments without the program name.
    const QString line = vtl::startlineHead(QStringLiteral("reportdesk")) +
                         vtl::connectionargs(settings.database, settings.user, settings.password, settings.host,
                                             settings.port) +
                         vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 0}})) + QStringLiteral(" -s ") +
                         reportid + QStringLiteral(" -e 1");
    return vtl::splitCommandLine(line).mid(1) + more;
}

std::unique_ptr<TForm1> ReportdeskTest::open(const QString &reportid, const QString &lang, const QStringList &more)
{
    vtl::setProgramName(QStringLiteral("reportdesk"));
    // The catalogue must be loaded before the window is built, since its texts are read at
    // construction.
    vtl::loadtranslation(lang);
    return std::make_unique<TForm1>(lang, startArguments(reportid, more));
}

std::unique_ptr<TForm1> ReportdeskTest::open(const TestDefinition &definition, const QString &lang,
                                             const QStringList &more)
{
    define(definition);
    return open(QString::number(definition.id), lang, more);
}

void ReportdeskTest::define(const TestDefinition &d)
{
    // replace into overwrites an existing row with the same id; both language columns get the same
    // captions.
    db().exec(QStringLiteral("replace into vtl_reportdesk (id, name_en, name_bg, menu, submenu, active, query, capt1_en,"
                             " capt1_bg, capt_en, capt_bg, typ, `sum`) values (:ID, 'Test', 'Тест', 90, 1, 1, :QUERY,"
                             " :CAPT1, :CAPT1, :CAPT, :CAPT, :TYP, :SUM)"),
              {{QStringLiteral("ID"), d.id},
               {QStringLiteral("QUERY"), d.query},
               {QStringLiteral("CAPT1"), d.capt1},
               {QStringLiteral("CAPT"), d.capt},
               {QStringLiteral("TYP"), d.typ},
               {QStringLiteral("SUM"), d.sum}});
}

QByteArray ReportdeskTest::pageOf(const TForm1 &window)
{
    QFile file(window.files().page());
    // A missing or unreadable page file gives empty bytes, which tests check against.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString ReportdeskTest::value(const QString &sql, const vtl::db::Params &params)
{
    return vtl::db::valueText(db().selectValue(sql, params));
}

} // namespace reportdesk::test
