/*
 * Starts the receipt and analyzes programs against a demo database whose triggers were tampered
 * with, and checks the trigger check they run at start-up. Each TriggerCase lists the statements
 * that tamper, the phrases that must appear and the language; the fixture makes a fresh database
 * per case, starts the program under the suite account in a temporary working directory and polls
 * its standard error. The program must name every finding and the db-install remedy, keep running
 * and leave the triggers exactly as they were. Afterwards the test runs the remedy and compares
 * the database's triggers with the definitions parsed from the shipped SQL scripts.
 */
#include "common/commandline.h"
#include "common/db/triggercheck.h"
#include "common/options.h"
#include "tests/db/dbtest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace dbtest;

namespace {

// A database whose triggers were changed behind the installer's back: {body:NAME} in a
// statement stands for the body the installer gave that trigger.
struct TriggerCase
{
    // The case's name, used as the test name and by PrintTo.
    const char *name;
    // The executable's name under VTL_PROGRAM_DIR; receipt also gets a document type in its
    // command line.
    const char *program;
    // Run by the admin connection in order, after {body:NAME} is filled in.
    QStringList setUp;
    QStringList found; ///< what the program's message names
    // Any value other than en is written to config.ini in the working directory.
    const char *lang = "en";
};

// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const TriggerCase &c, std::ostream *out) { *out << c.name; }

// ChangedMode recreates a trigger with its own body under an empty sql_mode, so only the mode
// differs; Foreign adds a trigger the suite does not have; AllThree cases combine a missing, a
// changed and a foreign trigger on one table.
const TriggerCase triggerCases[] = {
    {"ReceiptMissing", "receipt", {"drop trigger vtl_del_det_before_insert"},
     {"the trigger vtl_del_det_before_insert on vtl_del_det is missing"}},
    {"ReceiptChangedBody", "receipt",
     {"create or replace trigger vtl_del_det_stock_after_delete after delete on vtl_del_det for each row set @x = 1"},
     {"the trigger vtl_del_det_stock_after_delete on vtl_del_det differs from the suite's"}},
    {"ReceiptChangedMode", "receipt",
     {"set session sql_mode = ''",
      "create or replace trigger vtl_del_det_before_update before update on vtl_del_det for each row "
      "{body:vtl_del_det_before_update}"},
     {"the trigger vtl_del_det_before_update on vtl_del_det differs from the suite's"}},
    {"ReceiptForeign", "receipt",
     {"create trigger x_evil before insert on vtl_del_det for each row set new.quantity = 0"},
     {"the trigger x_evil on vtl_del_det is not one of the suite's"}},
    {"ReceiptAllThree", "receipt",
     {"drop trigger vtl_del_det_before_delete",
      "create or replace trigger vtl_del_det_before_insert before insert on vtl_del_det for each row set @x = 1",
      "create trigger x_evil before insert on vtl_del_det for each row set new.quantity = 0"},
     {"vtl_del_det_before_delete on vtl_del_det is missing", "vtl_del_det_before_insert on vtl_del_det differs",
      "x_evil on vtl_del_det is not one of the suite's"}},
    // The line claim's trigger sits in a file of its own: the remedy must bring it back too.
    {"ReceiptLineClaimMissing", "receipt", {"drop trigger vtl_del_det_line_claim"},
     {"the trigger vtl_del_det_line_claim on vtl_del_det is missing"}},
    {"ReceiptInBulgarian", "receipt", {"drop trigger vtl_del_det_before_insert"},
     {"тригерът vtl_del_det_before_insert на vtl_del_det липсва"}, "bg"},
    {"AnalyzesMissing", "analyzes", {"drop trigger vtl_per_analyzes_before_update"},
     {"the trigger vtl_per_analyzes_before_update on vtl_per_analyzes is missing"}},
    {"AnalyzesAllThree", "analyzes",
     {"drop trigger vtl_per_analyzes_before_delete",
      "create or replace trigger vtl_per_analyzes_before_update before update on vtl_per_analyzes for each row set @x = 1",
      "create trigger x_evil before insert on vtl_per_analyzes for each row set new.custom = 0"},
     {"vtl_per_analyzes_before_delete on vtl_per_analyzes is missing",
      "vtl_per_analyzes_before_update on vtl_per_analyzes differs", "x_evil on vtl_per_analyzes is not one of the suite's"}},
};

class TriggerCheck : public ::testing::TestWithParam<TriggerCase>
{
protected:
    void SetUp() override
    {
        // A fresh demo database per case, since every case tampers with triggers.
        database = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Demo);
        admin = database->connect();
    }
    void TearDown() override
    {
        // The test leaves the program running on purpose, so it is killed here, with up to 10 s to
        // exit.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    /// Every trigger of the database as it is: name, timing, event, mode, body and creation time.
    QString triggers()
    {
        // The md5 of each body and the creation time go into one string ordered by name, so even a
        // drop and identical recreate changes it.
        return admin
            ->selectValue(QStringLiteral(
                "select group_concat(trigger_name, ' ', action_timing, ' ', event_manipulation, ' ', sql_mode, ' ', "
                "md5(action_statement), ' ', created order by trigger_name separator '; ') "
                "from information_schema.triggers where trigger_schema = database()"))
            .toString();
    }

    /// The program started as the main program starts it, logged in as the suite's account.
    void start(const QString &name, const QString &lang)
    {
        // For a non-English language the file lands in the folder that becomes the working
        // directory below, where the program reads its settings.
        if (lang != QLatin1String("en")) {
            QFile config(folder.filePath(QStringLiteral("config.ini")));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write("[GENERAL]\nlanguage=" + lang.toLatin1() + "\n");
        }
        const vtl::db::ConnectionSettings s = vtl::test::suiteAccountSettings(database->name());
        // The same command line the main program builds, with the suite account and user 1 in the
        // script option.
        const QString line = vtl::startlineHead(name) +
            vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) +
            vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 1}})) +
            (name == QLatin1String("receipt") ? vtl::typeTail(0) : QString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window open without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        // .mid(1) drops the program name at the head of the split command line, since QProcess
        // takes it separately.
        program.start(QDir(qEnvironmentVariable("VTL_PROGRAM_DIR")).filePath(name), vtl::splitCommandLine(line).mid(1));
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    /// Standard error once it names the remedy (up to 60 s).
    QString notice()
    {
        // Standard error is collected in waits of up to 200 ms until the remedy appears, 60 s
        // pass, or the program stops running.
        QString seen;
        const QDeadlineTimer deadline(60000);
        while (!seen.contains(QLatin1String("scripts/db-install --triggers")) && !deadline.hasExpired() &&
               program.state() == QProcess::Running) {
            program.waitForReadyRead(200);
            seen += QString::fromUtf8(program.readAllStandardError());
        }
        return seen;
    }

    std::unique_ptr<vtl::test::TestDatabase> database;
    std::unique_ptr<Connection> admin;
    QTemporaryDir folder;
    QProcess program;
};

// The program names each finding and the remedy, stays open, and changes no trigger; the
// remedy it names brings the database back to the suite's triggers.
TEST_P(TriggerCheck, TheProgramSaysWhatItFoundAndChangesNothing)
{
    const TriggerCase &c = GetParam();
    for (QString statement : c.setUp) {
        // Static, so the pattern is compiled once for all statements and cases.
        static const QRegularExpression body(QStringLiteral("\\{body:(\\w+)\\}"));
        const QRegularExpressionMatch placeholder = body.match(statement);
        // The current body is read before the statement runs, so a recreated trigger gets back
        // exactly the body it had.
        if (placeholder.hasMatch())
            statement.replace(placeholder.captured(0),
                              admin->selectValue(QStringLiteral("select action_statement from information_schema.triggers "
                                                                "where trigger_schema = database() and trigger_name = :NAME"),
                                                 {{QStringLiteral("NAME"), placeholder.captured(1)}})
                                  .toString());
        admin->execBound(statement.toUtf8());
    }
    // Snapshot taken before the program starts, so any change the program makes shows up below.
    const QString before = triggers();

    start(QString::fromLatin1(c.program), QString::fromLatin1(c.lang));
    const QString said = notice();
    for (const QString &found : c.found)
        EXPECT_TRUE(said.contains(found)) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("scripts/db-install --triggers"))) << said.toStdString();
    // Still running means the program reported the findings without closing.
    EXPECT_EQ(program.state(), QProcess::Running) << "the window did not stay open";
    // Equal strings include creation times, so the program neither changed nor recreated any
    // trigger.
    EXPECT_EQ(triggers(), before);

    // The remedy the program named, run with admin rights.
    const ScriptRun mend = runScript(QStringLiteral("db-install"), database->adminSettings(), {QStringLiteral("--triggers")});
    ASSERT_EQ(mend.exitCode, 0) << mend.output.toStdString();
    EXPECT_EQ(admin->selectValue(QStringLiteral("select count(*) from information_schema.triggers "
                                                "where trigger_schema = database() and trigger_name = 'x_evil'"))
                  .toInt(),
              0);
    // The comparison runs under the suite account, as the programs do.
    Connection suite(vtl::test::suiteAccountSettings(database->name()));
    suite.open();
    QList<vtl::db::TriggerDefinition> theirs;
    // Of the four scripts, only definitions on vtl_del_det and vtl_per_analyzes are kept, 9 in
    // all; the line claim's trigger comes from its own file.
    for (const char *file : {"043-line-claims.sql", "047-stock-figure-triggers.sql", "050-receipt-triggers.sql",
                             "052-analyzes-triggers.sql"}) {
        QFile script(QStringLiteral(VTL_SOURCE_DIR "/db/") + QString::fromLatin1(file));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        for (const vtl::db::TriggerDefinition &d : vtl::db::triggerDefinitions(QString::fromUtf8(script.readAll()))) {
            if (d.table == QLatin1String("vtl_del_det") || d.table == QLatin1String("vtl_per_analyzes"))
                theirs.append(d);
        }
    }
    EXPECT_EQ(theirs.size(), 9);
    // An empty list of differences means the remedy restored exactly the shipped triggers.
    EXPECT_TRUE(vtl::db::compareTriggers(suite, theirs).isEmpty());
}

// Names each run after its case.
INSTANTIATE_TEST_SUITE_P(Findings, TriggerCheck, ::testing::ValuesIn(triggerCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
