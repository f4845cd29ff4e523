#include "tests/reports/reportdeskfixture.h"

#include "reports/reportdesk/footer.h"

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
    d.query = QStringLiteral(
        "create temporary table if not exists t_fixture (n int, name varchar(40), amount decimal(15,3), qty double,"
        " note varchar(40));"
        "delete from t_fixture;"
        "insert into t_fixture values (1, '  Alpha  ', 12.5, 3, '<b>x</b>'), (2, 'Бета', 2.675, 1e15, ' tail\\t'),"
        " (3, 'usertext1', null, -0.005, ''), (4, 'Fourth', 1, 1, '');"
        "select 0, name, amount, qty, note, {db_vtl_manuf} from t_fixture where n <= userdays1 ORDER BY n");
    d.capt1 = QStringLiteral("Fixture userdate1 userdays1 usertext1 {filter}");
    d.capt = QStringLiteral("No,Name,Amount,Quantity,Note,Manufacturer");
    d.typ = QStringLiteral("I,C,N,n,c,N");
    d.sum = QStringLiteral("0,0,1, 2\n0,0");
    return d;
}

TEST_F(PageTest, PageOfTheFixtureDefinitionByteForByte)
{
    auto window = open(fixtureDefinition(), QStringLiteral("en"), {QStringLiteral("-f"), QStringLiteral("flt")});
    window->clock = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)); };
    window->DateEdit1->setDate(QDate(2024, 3, 1));
    window->SpinEdit1->setValue(3);
    window->Edit1->setText(QStringLiteral("O'Brien \\ %"));
    window->variables[0].value = QStringLiteral("7");
    window->variables[0].text = QStringLiteral("Acme");
    window->StringGrid2->item(0, 5)->setCheckState(Qt::Unchecked);
    window->refreshbtnClick();
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();

    const QString expected =
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                       "<title>Справка</title><style>table, td, th {border: 1px solid #ddd;}tr:nth-child(even) "
                       "{background-color: #f2f2f2}th {background-color: #4CAF50;color: white;}</style></head><body>\r\n"
                       "<font size=3>Rila Trade Ltd.</font><br><font size=1>2024-03-01 09:05:07</font><br><br>\r\n"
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
    EXPECT_EQ(QString::fromUtf8(pageOf(*window)), expected);
    EXPECT_EQ(pageOf(*window), expected.toUtf8());
    EXPECT_TRUE(window->selectsql().contains(QLatin1String("from t_fixture where n <= 3 order by n"))) << window->selectsql().toStdString();
}

} // namespace
} // namespace reportdesk::test
