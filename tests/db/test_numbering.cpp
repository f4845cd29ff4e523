#include "common/db/error.h"
#include "tests/db/dbtest.h"

using namespace dbtest;

namespace {

// Two types of one numbering series, in each document family.
struct SeriesCase
{
    const char *name;
    QString mast;
    QString types; ///< the family's type table
    int first;
    int second;
};
void PrintTo(const SeriesCase &series, std::ostream *out) { *out << series.name; }

class NumberingTest : public DatabaseTest, public ::testing::WithParamInterface<SeriesCase>
{
protected:
    const SeriesCase &family = GetParam();

    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Protocols come with one type; a second one joins its series.
        db().exec(QStringLiteral("insert ignore into vtl_type_protocol (id, name, series) values (90, 'test type', 0)"));
    }
    void header(qlonglong number, int type)
    {
        db().exec(QStringLiteral("insert into %1 (num, typ) values (:N, :T)").arg(family.mast), {{"N", number}, {"T", type}});
    }
    QString takenBy(qlonglong number)
    {
        return text(QStringLiteral("select group_concat(typ) from vtl_numbers where mast = :M and num = :N"
                                   " and series = (select series from %1 where id = :T)").arg(family.types),
                    {{"M", family.mast}, {"N", number}, {"T", family.first}});
    }
};

// The uniqueness of a number within a series is a key, not only the routines' habit, so it
// holds for every writer (and a cluster certifies it).
TEST_P(NumberingTest, ANumberIsTakenOnceInItsSeriesWhoeverWritesTheHeader)
{
    const qlonglong number = 1000 + whole(QStringLiteral("select ifnull(max(num), 0) from %1").arg(family.mast));
    header(number, family.first);
    EXPECT_EQ(takenBy(number), QString::number(family.first));

    try {
        header(number, family.second);
        ADD_FAILURE() << "two types of one series got number " << number;
    } catch (const vtl::db::Error &e) {
        EXPECT_EQ(e.code(), 1062u) << e.message().toStdString();
    }
    EXPECT_EQ(whole(QStringLiteral("select count(*) from %1 where num = :N").arg(family.mast), {{"N", number}}), 1);

    // Renumbering a header moves its number; deleting it gives the number up.
    db().exec(QStringLiteral("update %1 set num = :M where num = :N and typ = :T").arg(family.mast),
              {{"M", number + 1}, {"N", number}, {"T", family.first}});
    EXPECT_EQ(takenBy(number), QString());
    header(number, family.second);
    EXPECT_EQ(takenBy(number), QString::number(family.second));
    db().exec(QStringLiteral("delete from %1 where num = :M").arg(family.mast), {{"M", number + 1}});
    EXPECT_EQ(takenBy(number + 1), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Families, NumberingTest,
    ::testing::Values(SeriesCase{"receipts", QStringLiteral("vtl_del_mast"), QStringLiteral("vtl_type_del"), 0, 1},
                      SeriesCase{"sales", QStringLiteral("vtl_sales_mast"), QStringLiteral("vtl_type_sales"), 0, 1},
                      SeriesCase{"proformas", QStringLiteral("vtl_prof_mast"), QStringLiteral("vtl_type_sales"), 2, 3},
                      SeriesCase{"protocols", QStringLiteral("vtl_protocol_mast"), QStringLiteral("vtl_type_protocol"), 0, 90}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
