/*
 * Unit tests for the list window's string helpers, with no database involved. They cover:
 * splitting ";"-separated per-column entries with their quote rules; parsing a seven-part lookup
 * into its pick and update statements; backtick-quoting names; building the list statement from
 * filters and sort; choosing the next sort on a title click; and reading one column's setup from
 * the entry lists. Each check compares a returned value with the expected one or an exception's
 * text.
 */
#include "lists/listdesk/listrules.h"

#include <gtest/gtest.h>

namespace listdesk {
namespace {

struct SplitCase
{
    const char *name;
    QString text;
    QStringList entries;
};

class Split : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(Split, EntriesOfAPerColumnList)
{
    EXPECT_EQ(splitEntries(GetParam().text), GetParam().entries);
}

// An empty text has no entries; otherwise n separators give n+1 entries and blanks are kept. A
// quote groups text only at an entry's start, "" inside quotes yields one quote, and an unclosed
// quote runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Lists, Split,
    ::testing::Values(SplitCase{"empty_text_has_no_entries", "", {}},
                      SplitCase{"one_entry", "60", {"60"}},
                      SplitCase{"blanks_belong_to_entries", " a ; b", {" a ", " b"}},
                      SplitCase{"separator_at_the_end_adds_an_empty_entry", "1;0;", {"1", "0", ""}},
                      SplitCase{"only_separators", ";;", {"", "", ""}},
                      SplitCase{"quoted_entry_holds_the_separator", "\"a;b\";c", {"a;b", "c"}},
                      SplitCase{"doubled_quote_inside_quotes", "\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
                      SplitCase{"quoted_empty_entry", "\"\";1", {"", "1"}},
                      SplitCase{"text_after_the_closing_quote_stays", "\"a;b\"c;d", {"a;bc", "d"}},
                      SplitCase{"unclosed_quote_runs_to_the_end", "\"a;b", {"a;b"}},
                      SplitCase{"quote_inside_an_entry_is_a_character", "a\"b;c", {"a\"b", "c"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The parts are read by position. The update sets manuf in vtl_items by :KOD, and the pick select
// reads id and name of vtl_manuf as kod and name.
TEST(LookUp, SevenPartsByPositionQuotedAsNames)
{
    const LookUp lookUp = LookUp::parse("vtl_items,manuf,id,id,vtl_manuf,id,name");
    EXPECT_EQ(lookUp.table, "vtl_items");
    EXPECT_EQ(lookUp.listColumn, "id");
    EXPECT_EQ(lookUp.pickSelect(),
              "select `id` as kod,`name` as name from `vtl_manuf` where `id` like :KOD and `name` like :NAME");
    EXPECT_EQ(lookUp.updateStatement(), "update `vtl_items` set `manuf`= :KOD where `id`= :KEY");
}

TEST(LookUp, FewerThanSevenPartsAreRefused)
{
    EXPECT_THROW(LookUp::parse("vtl_items,manuf,id,id,vtl_manuf,id"), std::runtime_error);
    EXPECT_THROW(LookUp::parse(""), std::runtime_error);
}

// Names are trimmed and split at dots, each part is backticked, and inner backticks are doubled.
// So "a` = 1; ..." stays a single name.
TEST(LookUp, NamesCannotCarryStatementText)
{
    EXPECT_EQ(quotedName(" vtl_cp.grp "), "`vtl_cp`.`grp`");
    EXPECT_EQ(quotedName("a` = 1; drop table x; -- "), "`a`` = 1; drop table x; --`");
}

struct StatementCase
{
    const char *name;
    QStringList columns;
    Sort sort;
    QString statement;
};

class Statement : public ::testing::TestWithParam<StatementCase>
{
};

TEST_P(Statement, FiltersEveryColumnByItsQuotedNameAsAParameter)
{
    EXPECT_EQ(listStatement(QStringLiteral("select a from t"), GetParam().columns, GetParam().sort), GetParam().statement);
}

// With no columns there are no filters. A numeric order wraps the select as vtl_list with ifnull
// tests. An expression order, or a direction carrying more text, uses having instead and no
// wrapper. Every result ends with ", 1".
INSTANTIATE_TEST_SUITE_P(
    Lists, Statement,
    ::testing::Values(
        StatementCase{"first_open", {}, {" order by 2", " asc"}, "select a from t order by 2 asc, 1"},
        StatementCase{"by_number",
                      {"id", "grp name", "we`ird"},
                      {" order by 2", " asc"},
                      "select * from (select a from t) as vtl_list where ifnull(`id` like :FILTER0, 0) and "
                      "ifnull(`grp name` like :FILTER1, 0) and ifnull(`we``ird` like :FILTER2, 0) order by 2 asc, 1"},
        StatementCase{"no_direction", {"id"}, {" order by 1", " "},
                      "select * from (select a from t) as vtl_list where ifnull(`id` like :FILTER0, 0) order by 1 , 1"},
        StatementCase{"by_expression", {"id", "name"}, {" order by t.a", " desc"},
                      "select a from t having `id` like :FILTER0 and `name` like :FILTER1 order by t.a desc, 1"},
        StatementCase{"direction_with_more", {"id"}, {" order by 2", " asc, t.a"},
                      "select a from t having `id` like :FILTER0 order by 2 asc, t.a, 1"}),
    [](const auto &info) { return std::string(info.param.name); });

struct SortCase
{
    const char *name;
    Sort current;
    int position;
    Sort next;
};

class TitleClick : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(TitleClick, NextSort)
{
    EXPECT_EQ(sortByTitle(GetParam().current, GetParam().position), GetParam().next);
}

// The same position flips asc to desc and desc to asc, and a blank direction gives desc. Any other
// position, including one after an expression sort, becomes "order by n asc".
INSTANTIATE_TEST_SUITE_P(
    Lists, TitleClick,
    ::testing::Values(SortCase{"sorted_column_asc_flips_to_desc", {" order by 2", " asc"}, 2, {" order by 2", " desc"}},
                      SortCase{"sorted_column_desc_flips_to_asc", {" order by 2", " desc"}, 2, {" order by 2", " asc"}},
                      SortCase{"empty_direction_gives_desc", {" order by 2", " "}, 2, {" order by 2", " desc"}},
                      SortCase{"other_column_sorts_ascending", {" order by 2", " desc"}, 3, {" order by 3", " asc"}},
                      SortCase{"expression_sort_then_column", {" order by name, id", " asc"}, 1, {" order by 1", " asc"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The lists are, in order, read-only, width, visible, caption and lookup entries, each indexed by
// column. " 250 " parses as 250, and only "1" counts as true, so "x" is not visible.
TEST(Columns, EachColumnFromItsEntries)
{
    const ColumnLists lists{{"1", "0"}, {"60", " 250 "}, {"1", "x"}, {"Id", "Name"}, {"", "a,b,c,d,e,f,g"}};
    const ColumnSetup second = lists.column(1, "name");
    EXPECT_EQ(second.caption, "Name");
    EXPECT_EQ(second.width, 250);
    EXPECT_FALSE(second.readOnly) << "only \"1\" is read-only";
    EXPECT_FALSE(second.visible);
    EXPECT_EQ(second.lookUp, "a,b,c,d,e,f,g");
    EXPECT_TRUE(lists.column(0, "id").readOnly);
}

// Only the asked column is checked, so column 0 succeeds although captions are short. Errors give
// the 1-based column number and its name.
TEST(Columns, MissingEntryOrWidthThatIsNoWholeNumberStopsAtThatColumn)
{
    const ColumnLists shortCaptions{{"1", "1"}, {"60", "80"}, {"0", "0"}, {"Id"}, {"", ""}};
    EXPECT_NO_THROW(shortCaptions.column(0, "id"));
    try {
        shortCaptions.column(1, "name");
        FAIL();
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "The list definition has no \"capt\" entry for column 2 (name)");
    }
    const ColumnLists badWidth{{"1"}, {"6x"}, {"0"}, {"Id"}, {""}};
    try {
        badWidth.column(0, "id");
        FAIL();
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "The width \"6x\" of column 1 (id) is not a whole number");
    }
}

} // namespace
} // namespace listdesk
