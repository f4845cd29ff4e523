/*
 * Checks that values bound to named parameters reach the server unchanged and as their intended
 * types, both through Connection's exec and selectValue and through Query's setParam and open.
 * TextBinding stores each awkward text of textCases in a text column and a blob column, then reads
 * it back. ValueBinding reads each value of valueCases back three ways: as the server's text, as a
 * NULL test and as the column type the server gives it. The last test shows that parameter names
 * match without regard to case, so every spelling of one name takes one value.
 */
#include "common/db/decimal.h"
#include "common/db/query.h"
#include "tests/dblayer/dbfixture.h"

#include <QDateTime>

using namespace vtl::db;

namespace {

struct TextCase
{
    const char *label;
    QString text;
};

class TextBinding : public DbTest, public ::testing::WithParamInterface<TextCase>
{
protected:
    // Runs once for the whole suite, so every case inserts into this one table; that is why each
    // lookup goes by the id just inserted. Being static, it reaches the database through
    // dbLayerDatabase rather than connection(). utf8mb4 lets the Cyrillic case go through
    // unchanged.
    static void SetUpTestSuite()
    {
        dbLayerDatabase().connection().exec(
            "create table texts (id int auto_increment primary key, v text, b blob) character set utf8mb4");
    }
};

// A text travels as one quoted literal: whatever it holds, it is stored
// unchanged and the statement around it stays the same statement.
TEST_P(TextBinding, IsStoredUnchangedAndNeverChangesTheStatement)
{
    const QString &text = GetParam().text;
    Connection &c = connection();
    // The same text is bound once as a QString and once as its UTF-8 bytes, so one case checks
    // both text and binary binding.
    c.exec("insert into texts (v, b) values (:V, :B)", {{"V", text}, {"B", text.toUtf8()}});
    const auto id = c.lastInsertId();
    EXPECT_EQ(c.affectedRows(), 1u);
    EXPECT_EQ(c.selectValue("select v from texts where id = :ID", {{"ID", id}}).toString(), text);
    EXPECT_EQ(c.selectValue("select b from texts where id = :ID", {{"ID", id}}).toByteArray(), text.toUtf8());
    // Comparing on the server, not only reading back, shows that the bound text equals the stored
    // one there too.
    EXPECT_EQ(c.selectValue("select count(*) from texts where v = :V and id = :ID", {{"V", text}, {"ID", id}}).toInt(), 1);

    Query q(&c);
    q.setSql("select id, v, b from texts where v = :V");
    // Lowercase "v" still fills :V.
    q.setParam("v", text);
    q.open();
    // Exactly one row matches only because no two cases share a text; a duplicate text in
    // textCases would make this fail.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field("v").value().toString(), text);
    EXPECT_EQ(q.field("b").value().toByteArray(), text.toUtf8());
    // The table still exists, so neither injection text ran as a statement.
    EXPECT_EQ(c.selectValue("select count(*) from information_schema.tables where table_schema = database()"
                            " and table_name = 'texts'").toInt(), 1);
}

// Each case aims at one way a quoted literal can go wrong: quotes, backslashes, an embedded NUL
// (fromUtf8 with length 3 keeps it), non-Latin letters, line breaks and a control character,
// injected statements, placeholder-like text, and the empty text.
const TextCase textCases[] = {
    {"quotes", "it's \"quoted\" `and` ''twice''"},
    {"backslashes", "C:\\new\\table\\ \\' \\\\"},
    {"nul", QString::fromUtf8("a\0b", 3)},
    {"cyrillic", "Наистина ли искате да изтриете този ред?"},
    {"line breaks", "one\r\ntwo\nthree\rfour\x1a"},
    {"injection", "'; drop table texts; -- "},
    {"injection with backslash", "\\'; drop table texts; #"},
    {"parameter lookalike", ":V :ID :=1"},
    {"empty", ""},
};

// caseLabel names each instance by its label, so "injection with backslash" becomes
// injection_with_backslash.
INSTANTIATE_TEST_SUITE_P(Texts, TextBinding, ::testing::ValuesIn(textCases), caseLabel);

struct ValueCase
{
    const char *label;
    QVariant value;
    const char *sqlText; // the server's text for the bound value
    const char *sqlType; // the type the server gives the bare literal
};

class ValueBinding : public DbTest, public ::testing::WithParamInterface<ValueCase>
{
};

// Numbers go as numbers, dates as dates, NULL as NULL: the server sees a
// value of the intended type.
TEST_P(ValueBinding, ReachesTheServerAsItsType)
{
    const ValueCase &c = GetParam();
    Query q(&connection());
    // One placeholder is used three times: bare, to read the value back; inside concat, for the
    // server's text; and in is null, which gives 1 only for the null case.
    q.setSql("select :V as v, concat(:V) as t, :V is null as n");
    q.setParam("V", c.value);
    q.open();
    EXPECT_EQ(q.field("t").toString(), QString::fromUtf8(c.sqlText));
    EXPECT_EQ(q.field("n").toInt(), c.value.isNull() ? 1 : 0);
    // The server picks the column type from the bare literal. create or replace drops the previous
    // case's table, so information_schema holds one row for literal_type.
    connection().exec("create or replace table literal_type as select :V as v", {{"V", c.value}});
    EXPECT_EQ(connection().selectValue("select data_type from information_schema.columns where table_schema ="
                                       " database() and table_name = 'literal_type'").toString(),
              QString::fromUtf8(c.sqlType));
}

// Worked through: the double 0.1 arrives as the decimal 0.1, not as a float. The unsigned maximum
// keeps all its digits. The string "5" stays varchar, so strings go quoted. Dates and times come
// back as varchar, so they too go as quoted text. An invalid QDate goes as the zero date. A null
// QVariant reads back as empty text, with type binary.
const ValueCase valueCases[] = {
    {"int", 42, "42", "int"},
    {"negative longlong", qlonglong(-9007199254740993LL), "-9007199254740993", "bigint"},
    {"unsigned max", quint64(18446744073709551615ULL), "18446744073709551615", "bigint"},
    {"double goes exact", 0.1, "0.1", "decimal"},
    {"decimal", QVariant::fromValue(*Decimal::fromString(u"-12345.678")), "-12345.678", "decimal"},
    {"bool", true, "1", "int"},
    {"date", QDate(2024, 1, 10), "2024-01-10", "varchar"},
    {"zero date", QDate(), "0000-00-00", "varchar"},
    {"datetime", QDateTime(QDate(2024, 1, 10), QTime(8, 5, 3), Qt::UTC), "2024-01-10 08:05:03", "varchar"},
    {"time", QTime(23, 59, 1), "23:59:01", "varchar"},
    {"null", QVariant(), "", "binary"},
    {"text number stays text", QString("5"), "5", "varchar"},
};

INSTANTIATE_TEST_SUITE_P(Values, ValueBinding, ::testing::ValuesIn(valueCases), caseLabel);

// With MONTH 2 and FILTER '', the first branch keeps the February rows 2 and 3, and the second
// fails on '' = 'x': two rows. With FILTER 'x', no num contains x, so only the second branch can
// match; it takes month 1, which is row 1: one row.
TEST_F(DbTest, RepeatedParametersTakeOneValueEverywhere)
{
    exec("create table sales (num int, dat date, total decimal(10,2))");
    exec("insert into sales values (1, '2024-01-05', 10), (2, '2024-02-07', 20), (3, '2024-02-20', 30)");
    Query q(&connection());
    q.setSql("select num from sales where month(dat) = :MONTH and (:filter = '' or num like concat('%', :FILTER, '%'))"
             " or (month(dat) = :month - 1 and :Filter = 'x') order by num");
    q.setParam("Month", 2);
    q.setParam("FILTER", "");
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    // paramNames lists each name once, in the spelling it first has in the statement, whatever
    // spelling setParam used.
    EXPECT_EQ(q.paramNames(), QStringList({"MONTH", "FILTER"}));
    q.setParam("filter", "x");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field("num").toInt(), 1);
}

} // namespace
