#include "tests/documents/documentfixture.h"

#include "common/widgets/dbgrid.h"
#include "documents/salesfix/tmainform.h"
#include "tests/support/gui.h"

#include <QLabel>

namespace documents::test {
namespace {

using vtl::test::showWindow;

/// Corrections of sales documents typed into the Correction column of salesfix.
class SalesCorrection : public DocumentTest
{
protected:
    static void SetUpTestSuite()
    {
        DocumentTest::SetUpTestSuite();
        db().exec(QStringLiteral("insert into vtl_cp (id, name, reg_n) values (2, 'Bolt & Nut Ltd', '555')"));
        db().exec(QStringLiteral("insert into vtl_items (id, name, price, measure) values (2, 'Steel bolt', 0.4, 0)"));
    }

    /// A document of two lines (5 of item 1, 3 of item 2 described for this line only)
    /// for `customer`, created by its routine; returns its number.
    static qint64 document(qint64 type, qint64 number, qint64 customer, bool proforma = false)
    {
        const auto clerk = connectAs(clerk5);
        const QString routine = proforma ? QStringLiteral("vtl_prof") : QStringLiteral("vtl_sales");
        const QString family = proforma ? QStringLiteral("vtl_prof_det") : QStringLiteral("vtl_sales_det");
        for (const auto &[item, quantity] : {std::pair{1, 5}, std::pair{2, 3}}) {
            clerk->exec(QStringLiteral("call %1(:ITEM, :KOL, 2.5, 0, 20, :TIP, :CP, :NUM, @result)").arg(routine),
                        {{QStringLiteral("ITEM"), item},
                         {QStringLiteral("KOL"), quantity},
                         {QStringLiteral("TIP"), type},
                         {QStringLiteral("CP"), customer},
                         {QStringLiteral("NUM"), number}});
        }
        db().exec(QStringLiteral("update %1 set name='Bolt, cut to size' where num=:NUM and typ=:TIP and id=2").arg(family),
                  {{QStringLiteral("NUM"), number}, {QStringLiteral("TIP"), type}});
        return number;
    }

    salesfix::TMainForm &open(const Start &start)
    {
        m_window = DocumentTest::open(start, clerk5);
        showWindow(*m_window);
        return static_cast<salesfix::TMainForm &>(*m_window);
    }

    /// Types `quantity` into the Correction cell of the grid row showing `item`, as a clerk
    /// does: the cell, F2, the text, Enter.
    void correct(salesfix::TMainForm &window, qint64 item, const QString &quantity)
    {
        const int row = rowOf(window, item);
        ASSERT_GE(row, 0) << "no line of item " << item;
        vtl::test::clickCell(window.DBGrid1, row, window.DBGrid1->columnOfField(QStringLiteral("korekciq")));
        vtl::test::press(Qt::Key_F2);
        vtl::test::press(Qt::Key_A, Qt::ControlModifier);
        vtl::test::type(quantity + u'\n');
    }

    static int rowOf(salesfix::TMainForm &window, qint64 item)
    {
        vtl::db::Query &lines = window.SQLQuery1;
        for (int row = 0; lines.isOpen() && row < lines.recordCount(); ++row) {
            if (lines.value(row, lines.fieldIndex(QStringLiteral("kod"))).toLongLong() == item)
                return row;
        }
        return -1;
    }

    static QString cell(salesfix::TMainForm &window, qint64 item, const char *field)
    {
        const int row = rowOf(window, item);
        if (row < 0)
            return QStringLiteral("(no line)");
        return window.SQLQuery1.value(row, window.SQLQuery1.fieldIndex(QLatin1String(field))).toString();
    }

    /// The shown text of a grid cell, through its display format.
    static QString shown(salesfix::TMainForm &window, qint64 item, const char *field)
    {
        const QModelIndex index =
            window.DBGrid1->model()->index(rowOf(window, item), window.DBGrid1->columnOfField(QLatin1String(field)));
        return index.data().toString();
    }

    std::unique_ptr<document::TMainForm> m_window;
};

// A new correction of an invoice typed into "Of Document:" key by key: the lines list the
// invoice with each line's own description or the item's name; a correction typed as 2 or
// as -2 is stored as -2 by the routine, which creates the correction on the first entry;
// the second entry goes into the same correction.
TEST_F(SalesCorrection, TypedCorrectionsOfAnInvoice)
{
    const qint64 invoice = document(0, 12, 1);
    salesfix::TMainForm &window = open(salesfixStart(1));
    const QString proposal = window.nomer->text();
    EXPECT_TRUE(window.newdoc);
    EXPECT_EQ(window.ui.nomerdok->text(), QStringLiteral("0"));

    vtl::test::typeInto(window.ui.nomerdok, QStringLiteral("\b") + QString::number(invoice));
    ASSERT_EQ(window.SQLQuery1.recordCount(), 2);
    EXPECT_EQ(cell(window, 1, "name"), QStringLiteral("Copper wire"));
    EXPECT_EQ(cell(window, 2, "name"), QStringLiteral("Bolt, cut to size"));
    EXPECT_EQ(window.klient->text(), QStringLiteral("1"));
    EXPECT_EQ(window.klname->text(), QStringLiteral("Acme Trading"));

    correct(window, 1, QStringLiteral("2"));
    const QString number = window.nomer->text();
    EXPECT_EQ(number, proposal);
    EXPECT_EQ(value(QStringLiteral("select concat(id_cp, ' ', num_c, ' ', usr) from vtl_sales_mast where num=:N and typ=1"),
                    {{QStringLiteral("N"), number}}),
              QStringLiteral("1 %1 %2").arg(invoice).arg(clerk5));
    EXPECT_EQ(shown(window, 1, "korekciq"), QStringLiteral("-2.000"));
    EXPECT_EQ(shown(window, 1, "ostatuk"), QStringLiteral("3.000"));

    correct(window, 2, QStringLiteral("-2"));
    EXPECT_EQ(window.nomer->text(), number);
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(d.id, ':', d.quantity, ':', o.pkey=d.num_c) order by d.id) "
                                   "from vtl_sales_det d join vtl_sales_det o on o.pkey=d.num_c "
                                   "where d.num=:N and d.typ=1"),
                    {{QStringLiteral("N"), number}}),
              QStringLiteral("1:-2.000:1,2:-2.000:1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_sales_mast where typ=1")), QStringLiteral("1"));
    EXPECT_EQ(shown(window, 2, "ostatuk"), QStringLiteral("1.000"));

    // A second entry into a corrected line changes its correction line.
    correct(window, 1, QStringLiteral("4"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(quantity order by id) from vtl_sales_det where num=:N and typ=1"),
                    {{QStringLiteral("N"), number}}),
              QStringLiteral("-4.000,-2.000"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// A line corrected earlier by another correction shows the smaller quantity left, and a
// correction here adds a line of its own instead of changing the earlier one.
TEST_F(SalesCorrection, EarlierCorrectionsReduceTheQuantityLeft)
{
    const qint64 invoice = document(0, 7, 1);
    const qint64 earlier = createSalesCorrection(clerk3, invoice, 1);
    salesfix::TMainForm &window = open(salesfixStart(1));
    vtl::test::typeInto(window.ui.nomerdok, QStringLiteral("\b") + QString::number(invoice));
    EXPECT_EQ(shown(window, 1, "ostatuk"), QStringLiteral("4.000"));
    EXPECT_EQ(shown(window, 1, "korekciq"), QStringLiteral("-0.000"));

    correct(window, 1, QStringLiteral("9"));
    const QString number = window.nomer->text();
    EXPECT_NE(number, QString::number(earlier));
    EXPECT_EQ(value(QStringLiteral("select quantity from vtl_sales_det where num=:N and typ=1"), {{QStringLiteral("N"), earlier}}),
              QStringLiteral("-1.000"));
    // Cut to what the earlier correction left open, and the clerk is told.
    EXPECT_EQ(value(QStringLiteral("select quantity from vtl_sales_det where num=:N and typ=1"), {{QStringLiteral("N"), number}}),
              QStringLiteral("-4.000"));
    EXPECT_EQ(shown(window, 1, "ostatuk"), QStringLiteral("0.000"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Information);
    EXPECT_EQ(messages.messages[0].text,
              QStringLiteral("The correction was cut to what is left on the line: 9.000 asked, 4.000 stored."));
}

// An invoice and a sales receipt of one number (series 0 and 4): an invoice correction lists
// the invoice's lines only and corrects them for the invoice's customer; a sales receipt
// correction lists the receipt's. The routine refuses the other document's line.
TEST_F(SalesCorrection, TwoDocumentsOfOneNumberInDifferentSeries)
{
    document(0, 3, 1);
    document(4, 3, 2);
    struct Case
    {
        qint64 correctionType;
        qint64 correctedType;
        qint64 customer;
    };
    for (const Case &c : {Case{1, 0, 1}, Case{5, 4, 2}}) {
        SCOPED_TRACE(c.correctionType);
        salesfix::TMainForm &window = open(salesfixStart(c.correctionType));
        vtl::test::typeInto(window.ui.nomerdok, QStringLiteral("\b3"));
        ASSERT_EQ(window.SQLQuery1.recordCount(), 2);
        const QString ownLines = value(QStringLiteral("select group_concat(pkey order by pkey) from vtl_sales_det "
                                                      "where num=3 and typ=:T"),
                                       {{QStringLiteral("T"), c.correctedType}});
        QStringList listed;
        for (int row = 0; row < window.SQLQuery1.recordCount(); ++row)
            listed.append(window.SQLQuery1.value(row, window.SQLQuery1.fieldIndex(QStringLiteral("pkeydok"))).toString());
        QStringList own = ownLines.split(u',');
        listed.sort();
        own.sort();
        EXPECT_EQ(listed, own);
        correct(window, 1, QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("select concat(m.id_cp, ' ', d.num_c) from vtl_sales_mast m join vtl_sales_det d "
                                       "on d.num=m.num and d.typ=m.typ where m.typ=:T"),
                        {{QStringLiteral("T"), c.correctionType}}),
                  QStringLiteral("%1 %2").arg(c.customer).arg(ownLines.section(u',', 0, 0)));
        EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    }
}

// A corrected number that finds no lines keeps "Of Document:" as typed, so a longer
// number can be typed digit by digit, and leaves the counterparty empty.
TEST_F(SalesCorrection, ANumberWithoutLinesKeepsTheTypedText)
{
    const qint64 invoice = document(0, 25, 1);
    salesfix::TMainForm &window = open(salesfixStart(1));
    vtl::test::typeInto(window.ui.nomerdok, QStringLiteral("\b2"));
    EXPECT_EQ(window.ui.nomerdok->text(), QStringLiteral("2"));
    EXPECT_FALSE(window.SQLQuery1.isOpen());
    EXPECT_TRUE(window.klient->text().isEmpty());
    EXPECT_TRUE(window.klname->text().isEmpty());
    vtl::test::type(QStringLiteral("5"));
    EXPECT_EQ(window.ui.nomerdok->text(), QString::number(invoice));
    EXPECT_EQ(window.SQLQuery1.recordCount(), 2);
    EXPECT_EQ(window.klname->text(), QStringLiteral("Acme Trading"));
}

// In proforma mode the lines are the proforma's, the correction goes through
// vtl_prof_cor to the proforma tables, and the documents list shows proforma headers.
TEST_F(SalesCorrection, ProformaCorrections)
{
    const qint64 proforma = document(2, 4, 1, true);
    document(0, 4, 2);
    salesfix::TMainForm &window = open(salesfixStart(3, true));
    dialogs.answer([](QDialog &dialog) {
        auto &list = static_cast<vtl::TDokumentiForm &>(dialog);
        EXPECT_EQ(list.SQLQuery1.recordCount(), 1);
        list.ToolButton7->click();
    });
    window.ui.nomerdok->button()->trigger();
    EXPECT_EQ(window.ui.nomerdok->text(), QString::number(proforma));
    ASSERT_EQ(window.SQLQuery1.recordCount(), 2);
    // The window is active again once the list has closed, as on a desktop.
    showWindow(window);
    correct(window, 2, QStringLiteral("1"));
    const QString number = window.nomer->text();
    EXPECT_EQ(value(QStringLiteral("select concat(d.quantity, ' ', m.num_c) from vtl_prof_det d join vtl_prof_mast m "
                                   "on m.num=d.num and m.typ=d.typ where m.typ=3 and m.num=:N"),
                    {{QStringLiteral("N"), number}}),
              QStringLiteral("-1.000 ") + QString::number(proforma));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_sales_mast where typ=1")), QStringLiteral("0"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

} // namespace
} // namespace documents::test
