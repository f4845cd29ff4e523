/*
 * Runs each shipped report definition in both languages against the demo data. shippedReports
 * reads the report ids from a schema-only test database while the suite is instantiated, so before
 * any test runs. Each case opens its report through the fixture and runs it as it starts. It then
 * fills every list placeholder with real ids of its table and reruns, sorted descending by the
 * last caption.
 */
#include "tests/reports/reportdeskfixture.h"

#include "common/db/query.h"
#include "common/translation.h"

#include <QDir>

namespace reportdesk::test {
namespace {

struct ShippedCase
{
    qint64 id;
    QString lang;
};

// Lets the test framework name a case as "report <id> <lang>" in its messages.
void PrintTo(const ShippedCase &c, std::ostream *out)
{
    *out << "report " << c.id << ' ' << c.lang.toStdString();
}

// Every report of the shipped definitions, in both languages.
std::vector<ShippedCase> shippedReports()
{
    vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    vtl::db::Query reports(&database.connection());
    // Only rows whose submenu is not 0 become cases.
    reports.setSql(QStringLiteral("select id from vtl_reportdesk where submenu<>0 order by id"));
    reports.open();
    std::vector<ShippedCase> cases;
    for (reports.first(); !reports.eof(); reports.next()) {
        // Each id yields two cases, one per language.
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")})
            cases.push_back({reports.field(QStringLiteral("id")).toLongLong(), lang});
    }
    return cases;
}

class ShippedTest : public ReportdeskTest, public ::testing::WithParamInterface<ShippedCase>
{
};

// Each runs on the demo data over the last 90 days without an error: as it starts, with
// every list placeholder given two ids of its table, and sorted by its last caption.
TEST_P(ShippedTest, RunsOnTheDemoData)
{
    const ShippedCase &c = GetParam();
    auto window = open(QString::number(c.id), c.lang);
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    ASSERT_TRUE(window->files().pageExists());

    window->DateEdit1->setDate(QDate::currentDate().addDays(-90));
    window->refreshbtnClick();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    // A report that runs without error but returns no rows over 90 days still fails here.
    EXPECT_GT(window->SQLQuery1.recordCount(), 0) << "no rows in the last 90 days";

    for (VariableRow &row : window->variables) {
        // Takes the table's two lowest ids, joined by commas, for example "1,2".
        const QString ids = value(QStringLiteral("select group_concat(id order by id) from (select id from %1 order by id"
                                                 " limit 2) picked")
                                      .arg(row.table));
        ASSERT_FALSE(ids.isEmpty()) << row.table.toStdString();
        // A multi pick appends each id as ",id " to its current value, the same form as "-1,3 ,11
        // ". A single pick takes only the first id.
        if (row.multi()) {
            for (const QString &id : ids.split(u','))
                row.value += u',' + id + u' ';
        } else {
            row.value = ids.split(u',').first();
        }
    }
    // Selects the last caption; RadioButton2 is the choice that yields DESC below.
    window->ComboBox1->setCurrentIndex(window->ComboBox1->count() - 1);
    window->RadioButton2->setChecked(true);
    window->refreshbtnClick();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    // The sort must name the last caption by its 1-based number, and the result must have one
    // field per caption.
    EXPECT_TRUE(window->selectsql().endsWith(QStringLiteral("order by %1 DESC").arg(window->captions.size())));
    EXPECT_EQ(window->SQLQuery1.fieldCount(), window->captions.size());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTest, ::testing::ValuesIn(shippedReports()),
                         [](const ::testing::TestParamInfo<ShippedCase> &info) {
                             // Gives names such as report101_en.
                             return QStringLiteral("report%1_%2").arg(info.param.id).arg(info.param.lang).toStdString();
                         });

} // namespace
} // namespace reportdesk::test
