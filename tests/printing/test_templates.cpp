/*
 * Runs every report template stored in vtl_reports, for each language, against the demo database
 * the way a print request does. For each case it reads the template row, fills the subject into
 * the setscript and executes it, then opens sql1 as master and sql2 as detail on that same
 * connection. It then parses and prepares the template, expects no warnings and, where given, the
 * expected text on the first page. Page one is rendered to a PNG under screenshots.
 */
#include "common/db/query.h"
#include "common/db/script.h"
#include "printing/engine/painter.h"
#include "printing/engine/preparer.h"
#include "printing/engine/templatefile.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using vtl::db::Query;

vtl::test::TestDatabase &demo()
{
    // Built on the first call and shared by every case of the binary.
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Demo);
    return database;
}

/// One seed row of vtl_reports and the request that prints it on the demo data.
struct TemplateCase
{
    qint64 id;
    QString lang;
    /// The statement that finds the demo document (or counterparty) the report is run for.
    QString subject;
    /// The setscript of the request, "{subject}" standing for the subject.
    QString script;
    /// A text the first page must show.
    QString expected;
};

void PrintTo(const TemplateCase &c, std::ostream *os)
{
    *os << c.id << '_' << c.lang.toStdString();
}

QString salesDocument(const char *table, int type)
{
    // The highest document number of the given type, or 1 when the table has none; e.g.
    // ("vtl_sales_mast", 0) gives "select ifnull(max(num), 1) from vtl_sales_mast where typ = 0".
    return QStringLiteral("select ifnull(max(num), 1) from %1 where typ = %2").arg(QLatin1String(table)).arg(type);
}

QList<TemplateCase> templateCases()
{
    // A negative type marks a report run for a counterparty rather than a document; an empty
    // expected text skips the first-page check.
    struct Report
    {
        qint64 id;
        QString subject;
        int type;
        QString expected;
    };
    const QString company = QStringLiteral("Rila Trade Ltd.");
    const QList<Report> reports{
        {0, salesDocument("vtl_sales_mast", 0), 0, company},
        {1, salesDocument("vtl_sales_mast", 1), 1, company},
        {2, salesDocument("vtl_prof_mast", 2), 2, company},
        {3, salesDocument("vtl_prof_mast", 3), 3, {}},
        {4, salesDocument("vtl_sales_mast", 4), 4, company},
        {5, salesDocument("vtl_sales_mast", 5), 5, {}},
        {6, salesDocument("vtl_sales_mast", 6), 6, company},
        {10, salesDocument("vtl_del_mast", 0), 0, company},
        {11, salesDocument("vtl_del_mast", 1), 1, company},
        {20, QStringLiteral("select 1"), -1, QStringLiteral("Sofia Fresh Market Ltd.")},
        {21, QStringLiteral("select 5"), -1, QStringLiteral("Rodopa Springs Ltd.")},
        {30, salesDocument("vtl_protocol_mast", 0), 0, company},
        {42, salesDocument("vtl_prof_mast", 2), 2, company},
        {50, salesDocument("vtl_sales_mast", 0), 0, company},
        {52, salesDocument("vtl_prof_mast", 2), 2, company},
        {54, salesDocument("vtl_sales_mast", 4), 4, company},
    };
    QList<TemplateCase> cases;
    for (const Report &r : reports) {
        // Each report yields one case per language, so the 16 reports give 32 cases.
        for (const char *lang : {"en", "bg"}) {
            // E.g. type 1 gives "set @num:={subject};set @typ:=1"; type -1 sets only @idcp.
            const QString script = r.type < 0 ? QStringLiteral("set @idcp:={subject}")
                                              : QStringLiteral("set @num:={subject};set @typ:=%1").arg(r.type);
            cases.append({r.id, QString::fromLatin1(lang), r.subject, script, r.expected});
        }
    }
    return cases;
}

class SeedTemplate : public ::testing::TestWithParam<TemplateCase>
{
};

// Every template of the print table prepares on the demo data without a warning, as
// printdock runs it: the request's variables, then sql1 and sql2 on the same connection.
TEST_P(SeedTemplate, PreparesWithoutWarningOnTheDemoData)
{
    const TemplateCase &c = GetParam();
    // The script, master and detail all use this one connection, because the @ variables the
    // script sets belong to its session and sql1 and sql2 read them.
    auto connection = demo().connect();
    Query row(connection.get());
    row.setSql(QStringLiteral("select report, sql1, sql2 from vtl_reports where id = :ID and lang = :LANG"));
    row.setParam(QStringLiteral("ID"), c.id);
    row.setParam(QStringLiteral("LANG"), c.lang);
    row.open();
    ASSERT_EQ(row.recordCount(), 1);

    // The subject statement runs first and its value, as text, replaces {subject} in the script.
    const QString subject = connection->selectValue(c.subject).toString();
    vtl::db::Script script(connection.get());
    script.setScript(QString(c.script).replace(QStringLiteral("{subject}"), subject));
    script.execute();

    Query master(connection.get()), detail(connection.get());
    master.setSql(row.field(QStringLiteral("sql1")).toString());
    master.open();
    detail.setSql(row.field(QStringLiteral("sql2")).toString());
    detail.open();
    vtl::report::DataSets dataSets;
    dataSets.add(vtl::report::masterDataSetName, &master);
    dataSets.add(vtl::report::detailDataSetName, &detail);

    const vtl::report::ReportTemplate t = vtl::report::parseTemplate(row.field(QStringLiteral("report")).toString());
    const vtl::report::PreparedReport prepared = vtl::report::prepareReport(t, dataSets);
    EXPECT_TRUE(prepared.warnings.isEmpty()) << prepared.warnings.join(u'\n').toStdString();
    ASSERT_GE(prepared.pageCount(), 1);
    // When expected is set the master must have found a row, and some item of the first page must
    // contain the text.
    if (!c.expected.isEmpty()) {
        EXPECT_FALSE(master.isEmpty());
        bool shown = false;
        for (const vtl::report::PreparedItem &item : prepared.pages.front().items)
            shown = shown || item.text().contains(c.expected);
        EXPECT_TRUE(shown) << c.expected.toStdString() << " is not on the first page";
    }
    QDir().mkpath(QStringLiteral("screenshots"));
    // Page index 0; the file name carries id and language, e.g. template_42_bg.png, so each case
    // writes its own image.
    vtl::report::renderPage(prepared, 0, 110).save(
        QStringLiteral("screenshots/template_%1_%2.png").arg(c.id).arg(c.lang));
}

INSTANTIATE_TEST_SUITE_P(EveryReportIdAndLanguage, SeedTemplate, ::testing::ValuesIn(templateCases()),
                         [](const ::testing::TestParamInfo<TemplateCase> &info) {
                             // Gives names such as report_20_en.
                             return QStringLiteral("report_%1_%2").arg(info.param.id).arg(info.param.lang).toStdString();
                         });

} // namespace
