/*
 * Checks the raw text a Query keeps per cell next to its typed values. ServerTextTest reads cells
 * with serverText(row, column) and checks that NULL and empty text differ, that every byte
 * survives, and that an edited row keeps only typed values. ValueTextTest creates a one-column
 * table per case and compares what the server sent with valueText() of the decoded value. It also
 * checks whether printsItself allows the sent bytes to be copied instead.
 */
#include "common/db/field.h"
#include "common/db/query.h"
#include "tests/dblayer/dbfixture.h"

#include <string_view>

using namespace vtl::db;
using namespace std::literals;

namespace {

// The length is passed so that embedded NUL bytes are kept; QByteArray built from a plain char
// pointer stops at the first NUL.
QByteArray bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

class ServerTextTest : public DbTest
{
protected:
    // Built on the fixture's connection when the fixture is constructed, before each test body
    // sets its SQL.
    Query q{&connection()};
};

// NULL has no bytes at all, an empty text has none but is there; a length comes out
// right next to NULL neighbours and across a NUL byte inside a value.
TEST_F(ServerTextTest, TellsNullFromEmptyAndKeepsEveryByte)
{
    exec("drop table if exists st_bytes");
    exec("create table st_bytes (n int, a varchar(20), b varbinary(20), c varchar(20), d int)");
    // Row 1 holds x'41004243FF', which is A, NUL, B, C and a 0xFF byte that is no UTF-8, between
    // NULL columns; row 2 holds an empty string and an int.
    exec("insert into st_bytes values (1, null, x'41004243FF', 'Бета €', null), (2, '', null, null, 7)");
    q.setSql("select a, b, c, d from st_bytes order by n");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    ASSERT_TRUE(q.hasServerText(0));

    EXPECT_TRUE(q.serverText(0, 0).isNull());
    EXPECT_EQ(q.serverText(0, 1).toByteArray(), bytes("A\0BC\xFF"sv));
    // The expected bytes are the UTF-8 of the source literal, so the column's text arrives as
    // UTF-8.
    EXPECT_EQ(q.serverText(0, 2).toByteArray(), QByteArray("Бета €"));
    EXPECT_TRUE(q.serverText(0, 3).isNull());
    // An empty varchar is not NULL, yet it has no bytes.
    EXPECT_FALSE(q.serverText(1, 0).isNull());
    EXPECT_TRUE(q.serverText(1, 0).isEmpty());
    EXPECT_TRUE(q.serverText(1, 1).isNull());
    // An int column arrives as its decimal text.
    EXPECT_EQ(q.serverText(1, 3).toByteArray(), "7");
}

TEST_F(ServerTextTest, AnEditedRowHasTypedValuesOnly)
{
    exec("drop table if exists st_edit");
    exec("create table st_edit (n int primary key, a varchar(20))");
    exec("insert into st_edit values (1, 'one'), (2, 'two')");
    q.setSql("select n, a from st_edit order by n");
    q.open();
    q.edit();
    q.setValue(1, QStringLiteral("uno"));
    q.post();
    // Editing row 0 and posting drops that row's server text; row 1, untouched, keeps its bytes.
    EXPECT_FALSE(q.hasServerText(0));
    EXPECT_TRUE(q.hasServerText(1));
    EXPECT_EQ(q.serverText(1, 1).toByteArray(), "two");
}

struct TextCase
{
    const char *label;
    const char *columnType;
    const char *literal;
    // The exact bytes the server sends for the value.
    std::string_view serverText;
    // What valueText() writes for the value Query decoded.
    std::string_view valueText;
    /// Whether the bytes may be copied as they came.
    bool copied;
};

class ValueTextTest : public DbTest, public ::testing::WithParamInterface<TextCase>
{
};

// What the server sends per type, and that bytes said to print themselves are valueText()
// of the decoded value, so that a writer may copy them.
TEST_P(ValueTextTest, WritesWhatTheTypedValueWrites)
{
    const TextCase &c = GetParam();
    exec("drop table if exists st_value");
    exec(QStringLiteral("create table st_value (v %1)").arg(QLatin1String(c.columnType)));
    exec(QStringLiteral("insert into st_value values (%1)").arg(QString::fromUtf8(c.literal)));
    Query q(&connection());
    q.setSql("select v from st_value");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.serverText(0, 0).toByteArray(), bytes(c.serverText));
    EXPECT_EQ(valueText(q.value(0, 0)).toUtf8(), bytes(c.valueText));
    // printsItself decides from the field type and the sent bytes alone; when it says yes, both
    // texts must match byte for byte.
    EXPECT_EQ(printsItself(q.fieldInfo(0).type, q.serverText(0, 0)), c.copied);
    if (c.copied)
        EXPECT_EQ(c.serverText, c.valueText);
}

// The cases with false show where the bytes differ from the decoded value: int(5) zerofill sends
// "00042" but the value writes "42", double 1e15 becomes "1e+15", a zero date writes nothing,
// time(6) loses its 400 microseconds, the byte order mark is dropped and the lone C0 byte becomes
// the UTF-8 replacement character.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueTextTest,
    ::testing::Values(
        TextCase{"int", "int", "-42", "-42", "-42", true},
        TextCase{"zero filled int", "int(5) zerofill", "42", "00042", "42", false},
        TextCase{"largest bigint unsigned", "bigint unsigned", "18446744073709551615", "18446744073709551615",
                 "18446744073709551615", false},
        TextCase{"year", "year", "2024", "2024", "2024", true},
        TextCase{"bit", "bit(8)", "b'01000001'", "A", "0", false},
        TextCase{"decimal", "decimal(10,3)", "-1.5", "-1.500", "-1.500", true},
        TextCase{"zero filled decimal", "decimal(6,2) zerofill", "1.5", "0001.50", "0001.50", true},
        TextCase{"double", "double", "0.1", "0.1", "0.1", false},
        TextCase{"large double", "double", "1e15", "1e15", "1e+15", false},
        TextCase{"date", "date", "'2024-02-29'", "2024-02-29", "2024-02-29", true},
        TextCase{"zero date", "date", "'0000-00-00'", "0000-00-00", "", false},
        TextCase{"time", "time", "'12:00:01'", "12:00:01", "12:00:01", true},
        TextCase{"negative time", "time", "'-01:00:00'", "-01:00:00", "-01:00:00", false},
        TextCase{"time with milliseconds", "time(3)", "'12:00:01.5'", "12:00:01.500", "12:00:01.500", false},
        TextCase{"time with microseconds", "time(6)", "'12:00:00.000400'", "12:00:00.000400", "12:00:00", false},
        TextCase{"datetime", "datetime", "'2024-01-10 08:30:00'", "2024-01-10 08:30:00", "2024-01-10 08:30:00", true},
        TextCase{"zero datetime", "datetime", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00", "", false},
        TextCase{"datetime with fraction", "datetime(3)", "'2024-01-10 08:30:00.250'", "2024-01-10 08:30:00.250",
                 "2024-01-10 08:30:00.250", false},
        TextCase{"utf8 text", "varchar(20)", "'  Бета €\\t'", "  Бета €\t", "  Бета €\t", true},
        TextCase{"bytes with a nul", "varbinary(8)", "x'410042'", "A\0B"sv, "A\0B"sv, true},
        TextCase{"byte order mark", "varbinary(8)", "x'EFBBBF41'", "\xEF\xBB\xBF" "A", "A", false},
        TextCase{"no utf8", "varbinary(8)", "x'41C0'", "A\xC0", "A\xEF\xBF\xBD", false}),
    caseLabel);

} // namespace
