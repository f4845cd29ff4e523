/*
 * Checks how SqlText finds named parameters in SQL and binds values in their place. names() lists
 * each parameter once, upper-cased, in order of first appearance. bind calls a callback with each
 * occurrence's index into that list and pastes its bytes in place of the parameter. Colons inside
 * quotes, backticks or comments, in := assignments or before a digit are left alone.
 */
#include "common/db/sqltext.h"

#include <gtest/gtest.h>

using vtl::db::SqlText;

namespace {

struct ParseCase
{
    const char *label;
    const char *sql;
    QStringList names;
    // For example "a=:A" is expected as "a=<A>".
    const char *bound; // each parameter replaced by <NAME>
};

class SqlTextParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(SqlTextParse, FindsParametersOnlyWhereTheyStand)
{
    const ParseCase &c = GetParam();
    const SqlText text(QString::fromUtf8(c.sql));
    EXPECT_EQ(text.names(), c.names);
    // The callback receives an index into names(), so ":dat_cash" and ":DAT_CASH" both get
    // "<DAT_CASH>".
    const QByteArray bound = text.bind([&](int i) { return "<" + text.names()[i].toUtf8() + ">"; });
    EXPECT_EQ(bound, QByteArray(c.bound));
}

// In "5--:A" the dashes have no blank after them, so they are no comment and :A is found; ":1" and
// ":ИМЕ" are not parameters while ":_x" is, and after an unterminated quote nothing is found.
const ParseCase parseCases[] = {
    {"plain", "select * from t where a=:A and b = :b_2", {"A", "B_2"}, "select * from t where a=<A> and b = <B_2>"},
    {"repeated any case", "update m set dat_cash=if(dat_cash<> :dat_cash,:DAT_CASH,dat+interval :DNI day)",
     {"DAT_CASH", "DNI"}, "update m set dat_cash=if(dat_cash<> <DAT_CASH>,<DAT_CASH>,dat+interval <DNI> day)"},
    {"assignment is no parameter", "select @pkeydok:=d.pkey as pkeydok, :NOMER as nomerkor, @rn:=@rn+1",
     {"NOMER"}, "select @pkeydok:=d.pkey as pkeydok, <NOMER> as nomerkor, @rn:=@rn+1"},
    {"single quotes", "select ':X', 'it''s :Y', 'back\\' :Z', :W", {"W"},
     "select ':X', 'it''s :Y', 'back\\' :Z', <W>"},
    {"double quotes and backticks", "select \":X\", `:Y`, `a``:Z` from t where k=:K", {"K"},
     "select \":X\", `:Y`, `a``:Z` from t where k=<K>"},
    {"comments", "select 1 -- :A\n, :B # :C\n /* :D */ , :E", {"B", "E"},
     "select 1 -- :A\n, <B> # :C\n /* :D */ , <E>"},
    {"two dashes without blank are minus signs", "select 5--:A", {"A"}, "select 5--<A>"},
    {"time literal and lone colon", "select '12:30', a : b, :1, :_x", {"_X"}, "select '12:30', a : b, :1, <_X>"},
    {"having on aliases", "select id as kod,name as name from vtl_type_pay having kod like :KOD and name like :NAME",
     {"KOD", "NAME"}, "select id as kod,name as name from vtl_type_pay having kod like <KOD> and name like <NAME>"},
    {"call with out variable", "call vtl_del_cor( :PKEYKOR, :PKEYDOK ,abs( :KOREKCIQ )*-1, @result)",
     {"PKEYKOR", "PKEYDOK", "KOREKCIQ"}, "call vtl_del_cor( <PKEYKOR>, <PKEYDOK> ,abs( <KOREKCIQ> )*-1, @result)"},
    {"unterminated quote hides the rest", "select 'abc :X", {}, "select 'abc :X"},
    {"cyrillic around", "select 'Стойност' as ст, :ИМЕ, :N", {"N"}, "select 'Стойност' as ст, :ИМЕ, <N>"},
};

// gtest names allow letters, digits and underscores only, so "repeated any case" becomes
// "repeated_any_case".
INSTANTIATE_TEST_SUITE_P(Cases, SqlTextParse, ::testing::ValuesIn(parseCases),
                         [](const auto &info) {
                             std::string name = info.param.label;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
