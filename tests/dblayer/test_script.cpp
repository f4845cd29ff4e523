/*
 * Checks how Script splits SQL text at a chosen terminator and how it runs the pieces on a live
 * connection. ScriptSplit feeds the static Script::split fixed texts and compares the trimmed
 * statements, with nothing left from pieces that hold only blanks or comments. ScriptRun builds
 * one script per terminator and checks that execution stops at the failing statement, which comes
 * back in the Error along with the server's message. The module tests load real-shaped scripts and
 * execute them twice, so a second run over objects that already exist must also pass.
 */
#include "common/db/script.h"

#include <QFile>
#include "tests/dblayer/dbfixture.h"

using namespace vtl::db;

namespace {

// statements holds the expected pieces in order, each trimmed and without its terminator.
struct ScriptCase
{
    const char *label;
    const char *terminator;
    const char *script;
    QStringList statements;
};

class ScriptSplit : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(ScriptSplit, SplitsAtTheTerminatorOutsideQuotesAndComments)
{
    const ScriptCase &c = GetParam();
    // split is called without a connection or a Script object, so only the text and the terminator
    // decide the result.
    EXPECT_EQ(Script::split(QString::fromUtf8(c.script), c.terminator), c.statements);
}

const ScriptCase splitCases[] = {
    {"semicolon", ";", "set @a=1; set @b='x;y';\n-- a comment; with one\nselect 1 ;  ",
     {"set @a=1", "set @b='x;y'", "-- a comment; with one\nselect 1"}},
    {"double slash keeps trigger bodies whole", "//",
     "drop trigger if exists `t`//\nCREATE TRIGGER `t` BEFORE INSERT ON `x` FOR EACH ROW BEGIN\n"
     "set new.a:=1;\nif new.b>0 then set new.c:='http://x'; end if;\nEND//",
     {"drop trigger if exists `t`",
      "CREATE TRIGGER `t` BEFORE INSERT ON `x` FOR EACH ROW BEGIN\nset new.a:=1;\n"
      "if new.b>0 then set new.c:='http://x'; end if;\nEND"}},
    {"ampersand", "&", "insert into a values ('x & y;', \"&\")&\r\nset sql_mode=@old&/* & */",
     {"insert into a values ('x & y;', \"&\")", "set sql_mode=@old"}},
    {"only comments and blanks", ";", " ; -- nothing\n ; /* none */ ;", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScriptSplit, ::testing::ValuesIn(splitCases), caseLabel);

struct RunCase
{
    const char *label;
    const char *terminator;
};

class ScriptRun : public DbTest, public ::testing::WithParamInterface<RunCase>
{
};

// Statements run in order; the first failure stops the script with the
// server's message, and the statements before it stay done.
TEST_P(ScriptRun, StopsAtTheFirstFailingStatement)
{
    const QString t = GetParam().terminator;
    const QString table = QStringLiteral("script_%1").arg(QString::fromUtf8(GetParam().label));
    // The fourth statement refers to a missing table, so the fifth must never run.
    QStringList parts = {
        QStringLiteral("create or replace table %1 (a int)").arg(table),
        QStringLiteral("create or replace trigger %1_bi before insert on %1 for each row begin\n"
                       "  set new.a := new.a * 10;\nend").arg(table),
        QStringLiteral("insert into %1 values (1)").arg(table),
        QStringLiteral("insert into no_such_table values (2)"),
        QStringLiteral("insert into %1 values (3)").arg(table),
    };
    Script script(&connection());
    script.setTerminator(t);
    script.setScript(parts.join(t + "\n") + t);
    if (t == ";")
        parts.removeAt(1); // a trigger body with ";" needs another terminator
    // Each statement is followed by the terminator and a newline, e.g. "insert into
    // script_ampersand values (3)&" ends the ampersand script.
    script.setScript(parts.join(t + "\n") + t);
    try {
        script.execute();
        FAIL() << "the script ran through";
    } catch (const Error &e) {
        // The message names the missing table by the fixture database's name, as the server words
        // it.
        EXPECT_EQ(e.message(), QStringLiteral("Table '%1.no_such_table' doesn't exist").arg(dbLayerDatabase().name()));
        // statement() carries the failing piece as split, without terminator or newline.
        EXPECT_EQ(e.statement(), "insert into no_such_table values (2)");
    }
    // With the trigger the insert of 1 stores 10, and without it ("semicolon") 1 is stored; the
    // missing 30 or 3 shows the last insert never ran.
    EXPECT_EQ(connection().selectValue(QStringLiteral("select group_concat(a) from %1").arg(table)).toString(),
              t == ";" ? "1" : "10");
}

// Each label also names the table, e.g. script_slashes, so the three cases do not share one.
const RunCase runCases[] = {{"semicolon", ";"}, {"slashes", "//"}, {"ampersand", "&"}};

// The label is used as the test name as it stands, so it must stay letters only.
INSTANTIATE_TEST_SUITE_P(Terminators, ScriptRun, ::testing::ValuesIn(runCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace

namespace {

// The receipt module runs its trigger file at every start with "//".
TEST(ModuleScripts, ReceiptTriggerScriptRunsUnchangedWithSlashes)
{
    // The database is built with Content::Schema and is separate from the one the DbTest cases
    // use.
    vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    // VTL_SOURCE_DIR is joined to the path by string literal concatenation.
    QFile file(QStringLiteral(VTL_SOURCE_DIR "/db/050-receipt-triggers.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto connection = database.connect();
    Script script(connection.get());
    script.setTerminator("//");
    script.setScript(QString::fromUtf8(file.readAll()));
    // The file must split into exactly four statements at "//".
    ASSERT_EQ(script.statements().size(), 4);
    script.execute();
    script.execute();
    // The underscores are escaped so that "like" matches them literally; three triggers with that
    // prefix must exist after both runs.
    EXPECT_EQ(connection->selectValue("select count(*) from information_schema.triggers where trigger_schema ="
                                      " database() and trigger_name like 'vtl\\_del\\_det\\_before\\_%'").toInt(), 3);
}

// The shape of the analyses definitions: backticks, literals holding ";",
// CR LF escapes and escaped quotes, trigger bodies, saved SQL mode, all
// separated by "&".
TEST_F(DbTest, DefinitionsScriptRunsUnchangedWithAmpersands)
{
    // The \\' and \\r\\n in C++ reach the server as \' and \r\n escapes inside one SQL literal,
    // whose ";" must not split it; the trigger body uses real CR LF line breaks.
    const QString definitions = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `defs` (`id` int(2) NOT NULL DEFAULT 0, `query` mediumtext NOT NULL,"
        " `custom` int(1) NOT NULL DEFAULT 0, PRIMARY KEY (`id`) USING BTREE) ENGINE=InnoDB DEFAULT CHARSET=utf8&\n"
        "INSERT IGNORE INTO `defs` (`id`, `query`, `custom`) VALUES (1, 'select\\r\\nconcat(curdate(), \\'/\\')"
        " as description;\\r\\n', 0), (2, 'SELECT @rn:=@rn+1 AS id\\r\\n) t1;  ', 1)&\n"
        "CREATE TABLE IF NOT EXISTS `defs_a` LIKE `defs`&\n"
        "DROP TRIGGER IF EXISTS `defs_before_update`&\n"
        "SET @OLDTMP_SQL_MODE=@@SQL_MODE, SQL_MODE='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
        "NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION'&\n"
        "CREATE TRIGGER `defs_before_update` BEFORE UPDATE ON `defs` FOR EACH ROW BEGIN\r\n"
        "  INSERT INTO defs_a SELECT * from defs WHERE OLD.id=id AND custom=1;\r\nEND&\n"
        "SET SQL_MODE=@OLDTMP_SQL_MODE&\n");
    Script script(&connection());
    script.setTerminator("&");
    script.setScript(definitions);
    // Seven statements: two create table, the insert, drop trigger, two set and create trigger;
    // the newline after the last "&" gives nothing.
    EXPECT_EQ(script.statements().size(), 7);
    script.execute();
    // The second run passes because of if not exists, insert ignore and drop if exists.
    script.execute();
    // The server turned \r\n into CR LF and \' into a plain quote when storing the literal.
    EXPECT_EQ(connection().selectValue("select query from defs where id = 1").toString(),
              "select\r\nconcat(curdate(), '/') as description;\r\n");
    // The update touches every row and fires the trigger, which copies only rows with custom=1, so
    // defs_a receives id 2.
    exec("update defs set custom = custom");
    EXPECT_EQ(connection().selectValue("select group_concat(id) from defs_a").toString(), "2");
    // The last statement restored the mode saved by the fifth.
    EXPECT_EQ(connection().selectValue("select @@sql_mode").toString(),
              connection().selectValue("select @OLDTMP_SQL_MODE").toString());
}

} // namespace
