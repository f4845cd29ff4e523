/*
 * Runs the printing tests on the demo database and the private print queue. A global environment
 * starts the queue before any test and stops it when the binary ends. SetUpTestSuite creates the
 * demo database once, copies its templates to t_seed_reports and picks the demo invoice. Each test
 * checks the queue, clears old jobs and moves into its own temporary folder with a config.ini. On
 * teardown it moves back and restores vtl_reports from the copy, so changes to templates do not
 * reach the next test.
 */
#include "tests/printing/printingfixture.h"

#include "common/commandline.h"
#include "common/options.h"
#include "tests/printing/enginefixture.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace printing::test {

namespace {

std::unique_ptr<vtl::test::TestDatabase> demoDatabase;
qint64 demoInvoiceNumber = 0;

// The print queue starts before anything asks Qt for a printer and stops with the binary.
class PrintQueueEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { PrintQueue::instance(); }
    void TearDown() override { PrintQueue::shutDown(); }
};

// Registered during static initialisation, before the tests run; gtest owns the environment and
// deletes it.
const auto *const printQueueEnvironment = ::testing::AddGlobalTestEnvironment(new PrintQueueEnvironment);

} // namespace

void PrintingTest::SetUpTestSuite()
{
    if (demoDatabase)
        return;
    demoDatabase = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Demo);
    demoDatabase->connection().exec(QStringLiteral("create table t_seed_reports as select * from vtl_reports"));
    // Ties in line count go to the lowest number, so the same invoice is chosen every run.
    demoInvoiceNumber = demoDatabase->connection()
                            .selectValue(QStringLiteral("select num from vtl_sales_det where typ=0 group by num "
                                                        "order by count(*) desc, num limit 1"))
                            .toLongLong();
}

void PrintingTest::SetUp()
{
    // If the queue failed to start, every test here fails with the stored reason.
    ASSERT_TRUE(queue().problem().isEmpty()) << queue().problem().toStdString();
    queue().clear();
    ASSERT_TRUE(folder.isValid());
    originalFolder = QDir::currentPath();
    // setLanguage writes config.ini into the current folder, so this change must come first.
    QDir::setCurrent(folder.path());
    setLanguage(QStringLiteral("en"));
}

void PrintingTest::TearDown()
{
    // Moves back to the starting folder before the temporary folder is removed along with the
    // fixture.
    QDir::setCurrent(originalFolder);
    db().exec(QStringLiteral("delete from vtl_reports"));
    db().exec(QStringLiteral("insert into vtl_reports select * from t_seed_reports"));
}

vtl::test::TestDatabase &PrintingTest::database()
{
    return *demoDatabase;
}

vtl::db::Connection &PrintingTest::db()
{
    return demoDatabase->connection();
}

QStringList PrintingTest::printline(qint64 reportId, const QList<vtl::SetVariable> &variables, const QString &mode)
{
    const vtl::db::ConnectionSettings s = database().settings();
    QString line = vtl::printline(vtl::connectionargs(s.database, s.user, s.password, s.host, s.port), reportId,
                                  vtl::setscript(variables));
    // For example, mode "2" turns " -a 1" into " -a 2", and an empty mode removes the flag.
    if (mode.isEmpty())
        line.replace(QStringLiteral(" -a 1"), QString());
    else
        line.replace(QStringLiteral(" -a 1"), QStringLiteral(" -a ") + mode);
    // mid(1) drops the program name and leaves printdock's arguments.
    return vtl::splitCommandLine(line).mid(1);
}

void PrintingTest::setFlags(qint64 reportId, int print, int preview, int vis, int copies)
{
    db().exec(QStringLiteral("update vtl_reports set print=:P, preview=:V, vis=:S, copies=:C where id=:ID"),
              {{QStringLiteral("P"), print}, {QStringLiteral("V"), preview}, {QStringLiteral("S"), vis},
               {QStringLiteral("C"), copies}, {QStringLiteral("ID"), reportId}});
}

void PrintingTest::setLanguage(const QString &lang)
{
    QFile config(QStringLiteral("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("[GENERAL]\nlanguage=%1\n").arg(lang).toUtf8());
}

qint64 PrintingTest::demoInvoice()
{
    return demoInvoiceNumber;
}

qint64 PrintingTest::createInvoice(int lines)
{
    // Uses a connection of its own so that the session variables @user and @result stay in one
    // session across all the calls.
    auto connection = database().connect();
    connection->exec(QStringLiteral("set @user:=1, @result:=vtl_sales_next_num(0)"));
    // Odd lines use item 14 and even lines item 15, with the quantity equal to the line number:
    // three lines give 14 ×1, 15 ×2 and 14 ×3.
    for (int line = 1; line <= lines; ++line)
        connection->exec(QStringLiteral("call vtl_sales(:ITEM, :QTY, 1.10, 0, 20, 0, 1, @result, @result)"),
                         {{QStringLiteral("ITEM"), line % 2 ? 14 : 15}, {QStringLiteral("QTY"), line}});
    return connection->selectValue(QStringLiteral("select @result")).toLongLong();
}

void PrintingTest::screenshot(QWidget *widget, const QString &name) const
{
    // Goes under the starting folder because the current folder is removed after the test.
    const QDir shots(QDir(originalFolder).filePath(QStringLiteral("screenshots")));
    shots.mkpath(QStringLiteral("."));
    EXPECT_TRUE(widget->grab().save(shots.filePath(name + QStringLiteral(".png"))));
}

QStringList PrintingTest::jobPages(const QString &job)
{
    QStringList pages = pdfText(job).split(u'\f');
    // pdftotext ends each page with a form feed, so the piece after the last one is blank and is
    // dropped.
    while (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace printing::test
