/*
 * Table-driven tests of the report rules with no window or database: splitting definition lists
 * and queries, turning type letters into cell attributes, finding and replacing placeholders, the
 * number forms of page cells, and the calculator field. The helpers sampleInputs, pickedRows and
 * markEscaped supply fixed inputs, fixed picks and a visible escape mark. Each expected string
 * therefore shows which value went where and whether it was escaped.
 */
#include "common/db/decimal.h"
#include "common/numberformat.h"
#include "reports/reportdesk/calcedit.h"
#include "reports/reportdesk/definition.h"
#include "reports/reportdesk/pagenumber.h"
#include "reports/reportdesk/placeholders.h"
#include "tests/reports/printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace reportdesk {
namespace {

// One definition text with its expected split as captions or types, and its expected split as sum
// flags.
struct SplitCase
{
    const char *name;
    const char *text;
    QStringList entries;
    QStringList sumFlags;
};

// Captions and types split at "," only; sum flags at blanks and line breaks too; a
// double-quoted entry may hold ",", and "" stands for one quote.
TEST(Definition, SplitsTheListsOfADefinition)
{
    // "blanks" keeps " 1 " as an entry, but the sum flag becomes "1". "line breaks" gives two
    // entries but three flags. A trailing comma adds a final empty entry, while an empty text
    // gives no entries at all.
    const SplitCase cases[] = {
        {"plain", "Date,Number,Total", {"Date", "Number", "Total"}, {"Date", "Number", "Total"}},
        {"blanks", "0, 1 ,1", {"0", " 1 ", "1"}, {"0", "1", "1"}},
        {"line breaks", "0,\n1\n1", {"0", "\n1\n1"}, {"0", "1", "1"}},
        {"quoted", "\"Total, net\",\"Say \"\"hi\"\"\",x", {"Total, net", "Say \"hi\"", "x"}, {"Total, net", "Say \"hi\"", "x"}},
        {"empty entries", "a,,b,", {"a", "", "b", ""}, {"a", "", "b", ""}},
        {"empty text", "", {}, {}},
    };
    for (const SplitCase &c : cases) {
        EXPECT_EQ(splitEntries(QString::fromUtf8(c.text)), c.entries) << c.name;
        EXPECT_EQ(splitSumFlags(QString::fromUtf8(c.text)), c.sumFlags) << c.name;
    }
}

TEST(Definition, SplitsTheQueryAtEverySemicolon)
{
    EXPECT_EQ(splitStatements("select 1"), QStringList{"select 1"});
    // A semicolon inside quotes splits too: "select ';'" becomes "\nselect '" and "'". A trailing
    // semicolon leaves an empty last statement.
    EXPECT_EQ(splitStatements("set @a:=1;\nselect ';'"), (QStringList{"set @a:=1", "\nselect '", "'"}));
    EXPECT_EQ(splitStatements("select 1;"), (QStringList{"select 1", ""}));
}

TEST(Definition, TypeLettersBecomeCellAttributes)
{
    // N and n become " align=right" and C and c become nothing. Any other letter passes through
    // unchanged. A leading blank is kept, so " N" yields two blanks.
    const QPair<const char *, const char *> cases[] = {
        {"N", " align=right"}, {"n", " align=right"}, {"C", ""}, {"c", ""}, {"I", "I"}, {"i", "i"}, {" N", "  align=right"},
    };
    for (const auto &[letter, attribute] : cases)
        EXPECT_EQ(cellAttribute(QString::fromLatin1(letter)), QString::fromLatin1(attribute)) << letter;
}

TEST(Placeholders, TablesOfTheLastListPlaceholder)
{
    // Returns the text from the last occurrence of the marker on, or the whole text when the
    // marker is absent.
    EXPECT_EQ(textafterlast("a{db_x} b{db_y} c", "{db_"), "{db_y} c");
    EXPECT_EQ(textafterlast("abc", "{db_"), "abc");
    EXPECT_EQ(dbplaceholder("id={db_vtl_cp} and m in ({db_vtl_manuf})"), "vtl_manuf");
    EXPECT_EQ(cbplaceholder("id in ({cb_vtl_items}) and {db_vtl_cp}"), "vtl_items");
    // An opening without a closing brace names no table.
    EXPECT_EQ(dbplaceholder("id={db_vtl_cp"), "");
}

// One row per distinct placeholder: single picks first, each kind from the last
// occurrence backwards; an opening without "}" is none, and the scan ends.
TEST(Placeholders, VariablesRowsOfAQuery)
{
    // Mixes both kinds, repeats vtl_cp, writes one placeholder as {DB_ in capitals and ends with
    // an unclosed {db_.
    const QString query = QStringLiteral(
        "select * from t where a in ({cb_vtl_cp}) and b={db_vtl_items} and c={db_vtl_manuf} and d={DB_vtl_items}"
        " and e={db_unknown_table} and f in ({cb_vtl_cp}) and g={db_vtl_cp} and h='{db_");
    const QList<VariableRow> rows = variablesRows(query, QStringLiteral("en"));
    QStringList tables;
    for (const VariableRow &row : rows)
        tables << row.table + u'/' + row.kind + u'/' + row.text;
    // The single picks come from the last backwards: g vtl_cp, e unknown_table, c vtl_manuf, b
    // vtl_items. vtl_items falls after vtl_manuf, so {DB_vtl_items} at d is not counted. The two
    // {cb_vtl_cp} give one multi row. An unknown table gets the plain "Select" text.
    EXPECT_EQ(tables.join(u'|').toStdString(), "vtl_cp/0/Select Counterparty|unknown_table/0/Select|"
                                                "vtl_manuf/0/Select Manufacturer|vtl_items/0/Select an Item|"
                                                "vtl_cp/1/Selected Counterparties");
    for (const VariableRow &row : rows)
        EXPECT_EQ(row.value, "-1");

    // {db_vtl_exp} comes first although it is written last. The multi picks follow, from the last
    // backwards: cb_other, then cb_vtl_grp_it.
    const QList<VariableRow> bg = variablesRows(QStringLiteral("{cb_vtl_grp_it} {cb_other} {db_vtl_exp}"), QStringLiteral("bg"));
    ASSERT_EQ(bg.size(), 3);
    EXPECT_EQ(bg[0].text, QStringLiteral("Изберете Разход/Приход"));
    EXPECT_EQ(bg[1].text, QStringLiteral("Списък-Изберете"));
    EXPECT_EQ(bg[2].text, QStringLiteral("Списък-Група стоки:"));
    EXPECT_TRUE(variablesRows(QStringLiteral("select 1 from t where a='{cb_' and b='{db_x'"), QStringLiteral("en")).isEmpty());
}

// The date texts are what replace userdate1 and userdate2. The negative day count shows that the
// sign is carried.
Inputs sampleInputs()
{
    Inputs inputs;
    inputs.date1 = QDate(2024, 1, 2);
    inputs.date2 = QDate(2024, 2, 3);
    inputs.date1Text = QStringLiteral("2024-01-02");
    inputs.date2Text = QStringLiteral("2024-02-03");
    inputs.days = -7;
    inputs.text = QStringLiteral("Text");
    inputs.filter = QStringLiteral("F");
    return inputs;
}

// Angle brackets mark the values that went through escaping. In the expectations only the text and
// filter inputs carry them, not dates or days.
QString markEscaped(const QString &text)
{
    return u'<' + text + u'>';
}

// The first row of a table gives its value. {db_vtl_items} and {cb_vtl_items} both take 5, not the
// later multi row "-1,9 ", and vtl_cp gives its list "-1,3 ,11 ".
QList<VariableRow> pickedRows()
{
    VariableRow items{QStringLiteral("5"), {}, QStringLiteral("vtl_items"), {}, {}, QStringLiteral("0")};
    VariableRow manuf{QStringLiteral("-1"), {}, QStringLiteral("vtl_manuf"), {}, {}, QStringLiteral("0")};
    VariableRow cp{QStringLiteral("-1,3 ,11 "), {}, QStringLiteral("vtl_cp"), {}, {}, QStringLiteral("1")};
    VariableRow itemsMulti{QStringLiteral("-1,9 "), {}, QStringLiteral("vtl_items"), {}, {}, QStringLiteral("1")};
    return {items, manuf, cp, itemsMulti};
}

// sortItem 0 means no sort; otherwise it is the 1-based result column put into "order by".
struct SelectCase
{
    const char *name;
    const char *select;
    int sortItem;
    bool ascending;
    const char *expected;
};

// Lower case first, then the sort, then every placeholder once: the list placeholders by
// the first row of their table, the inputs escaped where the definition put them.
TEST(Placeholders, ReportSelectAsItRuns)
{
    // In "sort replaces the last order by and the limit", "order by a limit 5" with item 1
    // descending becomes "order by 1 DESC", and the limit is gone. {db_none} has no row and stays
    // as written. userdays1 is replaced even inside a word.
    const SelectCase cases[] = {
        {"inputs", "SELECT * FROM T WHERE D BETWEEN 'userdate1' AND 'USERDATE2' AND X=userdays1 AND N LIKE 'usertext1' AND F='{FILTER}'",
         0, true, "select * from t where d between '2024-01-02' and '2024-02-03' and x=-7 and n like '<Text>' and f='<F>'"},
        {"inside a word", "select xuserdays1y", 0, true, "select x-7y"},
        {"list placeholders", "select {db_vtl_items},{cb_vtl_items},{cb_vtl_cp},{db_vtl_manuf},{db_none}", 0, true,
         "select 5,5,-1,3 ,11 ,-1,{db_none}"},
        {"sort without order by", "select a, b from t", 2, true, "select a, b from t order by 2 ASC"},
        {"sort replaces the last order by and the limit", "select a from t order by a limit 5", 1, false,
         "select a from t order by 1 DESC"},
        {"ORDER BY in capitals", "SELECT A FROM T ORDER BY A", 1, true, "select a from t order by 1 ASC"},
        {"no sort keeps the order", "select a from t order by 3 desc", 0, true, "select a from t order by 3 desc"},
        {"Cyrillic is lowered too", "select 'ДАТА'", 0, true, "select 'дата'"},
    };
    for (const SelectCase &c : cases) {
        EXPECT_EQ(reportSelect(QString::fromUtf8(c.select), sampleInputs(), pickedRows(), c.sortItem, c.ascending, markEscaped),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

// A typed text that holds the name of another placeholder stays that text: nothing put
// in is searched again.
TEST(Placeholders, ValuesAreNeverReplacedAgain)
{
    Inputs inputs = sampleInputs();
    // Each value is the name of another placeholder, so any second pass over the result would
    // change the expected text.
    inputs.text = QStringLiteral("{filter} userdate1 {db_vtl_items}");
    inputs.filter = QStringLiteral("usertext1");
    EXPECT_EQ(reportSelect("select 'usertext1', '{filter}'", inputs, pickedRows(), 0, true, markEscaped),
              "select '<{filter} userdate1 {db_vtl_items}>', '<usertext1>'");
    EXPECT_EQ(preparatoryStatement("set @t:='usertext1'", inputs, pickedRows(), markEscaped),
              "set @t:='<{filter} userdate1 {db_vtl_items}>'");
    // The title carries no escape marks, because pageTitle takes no escape function.
    EXPECT_EQ(pageTitle("usertext1 / {filter}", inputs), "{filter} userdate1 {db_vtl_items} / usertext1");
}

// Only the statement's last single-pick and last multi-pick placeholder are replaced, each
// by its own table's value; the statement keeps its case.
TEST(Placeholders, PreparatoryStatements)
{
    // The last single pick is vtl_items, so both of its occurrences become 5 while {db_vtl_manuf}
    // stays. The multi pick {cb_vtl_cp} takes its list.
    EXPECT_EQ(preparatoryStatement("CREATE TEMPORARY TABLE t SELECT * FROM x WHERE a={db_vtl_manuf} AND b={db_vtl_items}"
                                   " AND c={db_vtl_items} AND d IN ({cb_vtl_cp}) AND e >= 'userdate1'",
                                   sampleInputs(), pickedRows(), markEscaped),
              "CREATE TEMPORARY TABLE t SELECT * FROM x WHERE a={db_vtl_manuf} AND b=5 AND c=5 AND d IN (-1,3 ,11 ) AND "
              "e >= '2024-01-02'");
    // With no picked rows, the placeholder becomes -1.
    EXPECT_EQ(preparatoryStatement("set @a:={db_vtl_cp}", sampleInputs(), {}, markEscaped), "set @a:=-1");
}

TEST(Placeholders, TitleShowsWhatTheInputsShow)
{
    EXPECT_EQ(pageTitle("From userdate1 to USERDATE2, userdays1 days, usertext1, {filter}, {db_vtl_cp}", sampleInputs()),
              "From 2024-01-02 to 2024-02-03, -7 days, Text, F, {db_vtl_cp}");
}

TEST(PageNumber, NumberForms)
{
    // Rounds to two decimals half up on the value as written: 2.675 gives 2.68, and 0.1 + 0.2
    // gives 0.30. Up to 999999999999999 the form stays plain; from 1e15 on it is scientific with
    // two decimals. 0.00001 gives "0.00", not a negative zero.
    const QPair<double, const char *> doubles[] = {
        {12.5, "12.50"},        {0, "0.00"},        {-3, "-3.00"},       {2.675, "2.68"},
        {12.5 + 2.675, "15.18"}, {0.1 + 0.2, "0.30"}, {1234567.891, "1234567.89"}, {999999999999999.0, "999999999999999.00"},
        {1e15, "1.00E+15"},     {-2.5e16, "-2.50E+16"}, {0.00001, "0.00"},
    };
    for (const auto &[value, text] : doubles)
        EXPECT_EQ(pageNumber(value), QString::fromLatin1(text)) << value;

    // A null value or empty text counts as 0.00. Text is trimmed and may use an exponent. Text
    // that is no number, and a date, give no number at all.
    const QPair<QVariant, const char *> cells[] = {
        {QVariant(), "0.00"}, {QVariant(QString()), "0.00"}, {QVariant(QStringLiteral(" 7.125 ")), "7.13"},
        {QVariant(qlonglong(42)), "42.00"}, {QVariant(QStringLiteral("1e3")), "1000.00"},
    };
    for (const auto &[value, text] : cells) {
        const std::optional<CellNumber> number = cellNumber(value);
        ASSERT_TRUE(number) << value.toString().toStdString();
        EXPECT_EQ(number->text, QString::fromLatin1(text)) << value.toString().toStdString();
    }
    EXPECT_FALSE(cellNumber(QStringLiteral("abc")));
    EXPECT_FALSE(cellNumber(QDate(2024, 1, 1)));
}

// A DECIMAL as the server sends it gets the number and the form of its decoded value; the
// form is the display format "0.00" of the suite.
TEST(PageNumber, DecimalsFromTheServersText)
{
    // These cases sit on rounding edges and signed zeros. Reading the server's text directly must
    // agree in both number and form with decoding it first, and with formatNumber at "0.00".
    for (const char *text : {"12.5", "2.675", "-2.675", "-0.005", "-0.0049", "-0.000", "0.995", "9.995", "-99.999", "0",
                             "7", "0001.50", "999999999999.995", "12345678901234.56789"}) {
        const QByteArray bytes(text);
        const auto fromText = cellNumber(vtl::db::FieldType::Decimal, bytes);
        const auto decoded = cellNumber(QVariant::fromValue(vtl::db::Decimal::fromServerText(text, bytes.size())));
        ASSERT_TRUE(fromText && decoded) << text;
        EXPECT_EQ(fromText->text, decoded->text) << text;
        EXPECT_EQ(fromText->value, decoded->value) << text;
        EXPECT_EQ(fromText->text, vtl::formatNumber(QString::fromLatin1(text), u"0.00")) << text;
    }
    // Beyond 1e15 in size, a DECIMAL also takes the scientific form.
    const auto large = cellNumber(vtl::db::FieldType::Decimal, "-1234567890123456.5");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->text, QStringLiteral("-1.23E+15"));
    // A null DECIMAL, with no bytes, still gives a number: 0.00.
    const auto null = cellNumber(vtl::db::FieldType::Decimal, QByteArrayView());
    ASSERT_TRUE(null);
    EXPECT_EQ(null->text, QStringLiteral("0.00"));
}

TEST(CalcEdit, ArithmeticOfTheCalculatorField)
{
    EXPECT_EQ(calculate("1+2*3"), 7.0);
    // A minus right after "/" is accepted as a sign.
    EXPECT_EQ(calculate(" (1.5 + 2.5) / -2 "), -2.0);
    EXPECT_EQ(calculate("0"), 0.0);
    // Each case gives no result: empty text, a trailing operator, division by zero, a comma as the
    // decimal mark, letters, or an unclosed bracket.
    for (const char *wrong : {"", "1+", "2/0", "1,5", "abc", "(1"})
        EXPECT_FALSE(calculate(QString::fromLatin1(wrong))) << wrong;
}

} // namespace
} // namespace reportdesk
