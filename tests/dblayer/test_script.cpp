#include "common/db/script.h"
#include "tests/dblayer/dbfixture.h"

using namespace vtl::db;

namespace {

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

INSTANTIATE_TEST_SUITE_P(Cases, ScriptSplit, ::testing::ValuesIn(splitCases),
                         [](const auto &info) {
                             std::string name = info.param.label;
                             for (char &ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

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
    script.setScript(parts.join(t + "\n") + t);
    try {
        script.execute();
        FAIL() << "the script ran through";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Table '%1.no_such_table' doesn't exist").arg(dbLayerDatabase().name()));
        EXPECT_EQ(e.statement(), "insert into no_such_table values (2)");
    }
    EXPECT_EQ(connection().selectValue(QStringLiteral("select group_concat(a) from %1").arg(table)).toString(),
              t == ";" ? "1" : "10");
}

const RunCase runCases[] = {{"semicolon", ";"}, {"slashes", "//"}, {"ampersand", "&"}};

INSTANTIATE_TEST_SUITE_P(Terminators, ScriptRun, ::testing::ValuesIn(runCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
