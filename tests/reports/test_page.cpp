/*
 * Compares whole report pages with expected HTML. The first test runs a full definition with a
 * fixed clock and locale, a preparatory script, typed parameters and a picked variable. It checks
 * the page byte for byte and the SELECT that was sent. The second reads rows of many column types
 * and writes one page from the server's bytes. It then turns each row into typed values and
 * requires the same page again, plus spot checks of single cells.
 */
#include "tests/reports/reportdeskfixture.h"

#include "common/db/query.h"
#include "reports/reportdesk/footer.h"
#include "reports/reportdesk/reportpage.h"

#include <QTableWidget>

namespace reportdesk::test {
namespace {

using PageTest = ReportdeskTest;

// A preparatory statement fills a table of the connection; the typed text reaches it
// escaped, the SELECT numbers its rows, sums one column, writes another in the number
// form only, and carries the picked manufacturer in a column the user left out.
TestDefinition fixtureDefinition()
{
    TestDefinition d;
    // Create-if-missing plus delete means a rerun starts from the same four rows. The rows hold
    // padded text, markup, a tab, a null and halfway values for the rounding checks.
    d.query = QStringLiteral(
        "create temporary table if not exists t_fixture (n int, name varchar(40), amount decimal(15,3), qty double,"
        " note varchar(40));"
        "delete from t_fixture;"
        "insert into t_fixture values (1, '  Alpha  ', 12.5, 3, '<b>x</b>'), (2, 'Бета', 2.675, 1e15, ' tail\\t'),"
        " (3, 'usertext1', null, -0.005, ''), (4, 'Fourth', 1, 1, '');"
        "select 0, name, amount, qty, note, {db_vtl_manuf} from t_fixture where n <= userdays1 ORDER BY n");
    // {filter} takes the -f argument, so the title ends in flt.
    d.capt1 = QStringLiteral("Fixture userdate1 userdays1 usertext1 {filter}");
    d.capt = QStringLiteral("No,Name,Amount,Quantity,Note,Manufacturer");
    d.typ = QStringLiteral("I,C,N,n,c,N");
    // The 1 on Amount sums it: 12.5 + 2.675 + null = 15.175, shown as 15.18.
    d.sum = QStringLiteral("0,0,1, 2\n0,0");
    return d;
}

TEST_F(PageTest, PageOfTheFixtureDefinitionByteForByte)
{
    auto window = open(fixtureDefinition(), QStringLiteral("en"), {QStringLiteral("-f"), QStringLiteral("flt")});
    // A fixed clock and the C locale make the printed stamp exactly 2024-03-01 09:05:07 UTC.
    window->clock = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7), Qt::UTC); };
    window->timeLocale = QLocale::c();
    window->DateEdit1->setDate(QDate(2024, 3, 1));
    // Three days keeps rows 1 to 3; row 4 drops out through n <= 3.
    window->SpinEdit1->setValue(3);
    // Quote, backslash and percent sign must reach the statement and the page unchanged.
    window->Edit1->setText(QStringLiteral("O'Brien \\ %"));
    // The picked variable is shown on the page as "Manufacturer: Acme".
    window->variables[0].value = QStringLiteral("7");
    window->variables[0].text = QStringLiteral("Acme");
    // The Manufacturer column is left out of the table yet still selected.
    window->StringGrid2->item(0, 5)->setCheckState(Qt::Unchecked);
    // Runs the whole report, so the statements are sent and the page is rebuilt.
    window->refreshbtnClick();
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();

    const QString expected =
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">"
                       "<title>Справка</title><style>table, td, th {border: 1px solid #ddd;}tr:nth-child(even) "
                       "{background-color: #f2f2f2}th {background-color: #4CAF50;color: white;}</style></head><body>\r\n"
                       "<font size=3>Rila Trade Ltd.</font><br><font size=1>2024-03-01 09:05:07 UTC</font><br><br>\r\n"
                       "<font size=3><b>Fixture 2024-03-01 3 O'Brien \\ % flt</b></font><br>\r\n"
                       "<font size=2><b>Manufacturer: Acme</b></font><br>\r\n"
                       "<br><font size=2><TABLE border=\"1\" cellspacing=\"0\" cellpadding=\"1\">\r\n"
                       "<tr>\r\n"
                       "<th align=center BGCOLOR=\"#DDFFFF\">No</th>\r\n"
                       "<th align=center BGCOLOR=\"#DDFFFF\">Name</th>\r\n"
                       "<th align=center BGCOLOR=\"#DDFFFF\">Amount</th>\r\n"
                       "<th align=center BGCOLOR=\"#DDFFFF\">Quantity</th>\r\n"
                       "<th align=center BGCOLOR=\"#DDFFFF\">Note</th>\r\n"
                       "</tr>\r\n"
                       "<tr>\r\n"
                       "<td>1</td>\r\n"
                       "<td>Alpha</td>\r\n"
                       "<td align=right>12.50</td>\r\n"
                       "<td align=right>3.00</td>\r\n"
                       "<td><b>x</b></td>\r\n"
                       "</tr>\r\n"
                       "<tr>\r\n"
                       "<td BGCOLOR=\"#DDFFFF\">2</td>\r\n"
                       "<td BGCOLOR=\"#DDFFFF\">Бета</td>\r\n"
                       "<td align=right BGCOLOR=\"#DDFFFF\">2.68</td>\r\n"
                       "<td align=right BGCOLOR=\"#DDFFFF\">1.00E+15</td>\r\n"
                       "<td BGCOLOR=\"#DDFFFF\">tail</td>\r\n"
                       "</tr>\r\n"
                       "<tr>\r\n"
                       "<td>3</td>\r\n"
                       "<td>O'Brien \\ %</td>\r\n"
                       "<td align=right>0.00</td>\r\n"
                       "<td align=right>-0.01</td>\r\n"
                       "<td></td>\r\n"
                       "</tr>\r\n"
                       "<tr>\r\n"
                       "<th align=right BGCOLOR=\"#FFFFFF\">∑:</th>\r\n"
                       "<th BGCOLOR=\"#FFFFFF\"></th>\r\n"
                       "<th align=right BGCOLOR=\"#FFFFFF\">15.18</th>\r\n"
                       "<th align=right BGCOLOR=\"#FFFFFF\"></th>\r\n"
                       "<th BGCOLOR=\"#FFFFFF\"></th>\r\n"
                       "</tr>\r\n"
                       "</TABLE></font><br><br>\r\n"
                       "<hr><font size=2>") +
        footerText() + QStringLiteral("</font>\r\n</body></html>\r\n");
    // Compared as text and as raw UTF-8, so bytes that would decode differently still fail.
    EXPECT_EQ(QString::fromUtf8(pageOf(*window)), expected);
    EXPECT_EQ(pageOf(*window), expected.toUtf8());
    // The SELECT is read back in lower case, with userdays1 replaced by 3.
    EXPECT_TRUE(window->selectsql().contains(QLatin1String("from t_fixture where n <= 3 order by n"))) << window->selectsql().toStdString();
}

// The page is written from the bytes the server sent; for every kind of value it is the
// page the typed values give (rows once edited have only those), cell for cell.
TEST_F(PageTest, PageFromTheServersBytesIsThePageOfTheTypedValues)
{
    // Dropped first so a rerun on the same connection starts from an empty table.
    db().exec(QStringLiteral("drop temporary table if exists t_kinds"));
    db().exec(QStringLiteral(
        "create temporary table t_kinds (n int, z int(4) zerofill, d decimal(12,3), f double, dt date, tm time(6),"
        " ts datetime, name varchar(20), raw varbinary(8), s decimal(30,4), sf double)"));
    // Edge values per kind: zero dates, a negative time, microseconds, padded text, invalid and
    // BOM-led binary, an embedded NUL, and halfway and huge numbers.
    db().exec(QStringLiteral(
        "insert into t_kinds values"
        " (1, 7, -1.005, 1e15, '2024-02-29', '12:00:00.000400', '2024-01-10 08:30:00', ' \\tБета € ', x'41C0', 2.675, 0.1),"
        " (2, null, null, null, '0000-00-00', '-01:00:00', '0000-00-00 00:00:00', '', x'EFBBBF41', -0.005, null),"
        " (3, 0, 0, -0.5, null, '12:00:01', null, null, x'410042', 1234567890123456.5, 2.5e15)"));
    PageLayout layout;
    layout.lang = QStringLiteral("en");
    layout.printedAt = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7));
    layout.captions = QStringList{"No", "Z", "D", "F", "Date", "Time", "Stamp", "Name", "Raw", "Sum", "Number"};
    // Only D, Sum and Number are right-aligned; in the checks below, only the right-aligned cells
    // show the two-decimal or E+ form.
    layout.attributes = QStringList{"I", "", " align=right", "", "", "", "", "", "", " align=right", " align=right"};
    // Sum is totalled: 2.675 - 0.005 + 1234567890123456.5 appears as 1.23E+15.
    layout.sumflags = QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "2"};
    layout.optimize = true;
    // Runs on db(), the session that holds the temporary table.
    vtl::db::Query q(&db());
    q.setSql(QStringLiteral("select n, z, d, f, dt, tm, ts, name, raw, s, sf from t_kinds order by n"));
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    // Written while every row still holds the server's text.
    const QByteArray fromBytes = reportPage(layout, q);
    // Editing then cancelling each row leaves it with only typed values, which hasServerText
    // confirms.
    for (int row = 0; row < q.recordCount(); ++row) {
        q.moveTo(row);
        q.edit();
        q.cancel();
        ASSERT_FALSE(q.hasServerText(row));
    }
    EXPECT_EQ(fromBytes, reportPage(layout, q));
    // Zerofill shows 7, a plain double shows 1e+15, microseconds are dropped, text is trimmed,
    // halves round away from zero, and invalid binary ends in the UTF-8 replacement character.
    for (const char *cell : {"<td>7</td>", "<td>1e+15</td>", "<td>12:00:00</td>", "<td>Бета €</td>",
                             "<td>A\xEF\xBF\xBD</td>", "<td align=right>2.68</td>", "<td align=right>-0.01</td>",
                             "<td align=right>1.23E+15</td>", "<td align=right>2.50E+15</td>",
                             "<th align=right BGCOLOR=\"#FFFFFF\">1.23E+15</th>"})
        EXPECT_TRUE(fromBytes.contains(cell)) << cell;
}

} // namespace
} // namespace reportdesk::test
