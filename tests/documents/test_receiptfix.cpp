#include "tests/documents/linesfixture.h"

#include "common/dialogs/tdokumentiform.h"
#include "common/seams/routinemessage.h"
#include "common/translation.h"
#include "common/widgets/dbgrid.h"
#include "documents/receiptfix/tmainform.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>

namespace documents::test {
namespace {

using vtl::test::press;
using vtl::test::type;

class ReceiptCorrection : public LinesTest
{
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        window = openShown<receiptfix::TMainForm>(receiptfixStart(), clerk5);
    }

    /// A receipt numbered `number` from supplier 7: copper wire 10 x 2.00 and cable ties
    /// 5 x 1.00, both at 20% VAT.
    static void receiptNumbered(qint64 number, qint64 lines = 2)
    {
        db().exec(QStringLiteral("insert into vtl_del_mast (num, typ, id_cp, usr, dat, dat_cash) "
                                 "values (:NUM, 0, 7, 5, curdate(), curdate())"),
                  {{QStringLiteral("NUM"), number}});
        const auto connection = connectAs(clerk5);
        connection->exec(QStringLiteral("call vtl_del_old(1, 10, 2, 0, 2, 25, 2.5, '0000-00-00', '', '', 20, 0, :NUM, @r)"),
                         {{QStringLiteral("NUM"), number}});
        if (lines > 1)
            connection->exec(QStringLiteral("call vtl_del_old(21, 5, 1, 0, 1, 25, 1.25, '0000-00-00', '', '', 20, 0, :NUM, @r)"),
                             {{QStringLiteral("NUM"), number}});
    }

    /// Types a correction into the row of an item, as a clerk does in the grid.
    void correct(int item, const QString &text)
    {
        const int row = rowOf(item);
        ASSERT_GE(row, 0) << item;
        vtl::test::editCell(window->DBGrid1, row, window->DBGrid1->columnOfField(QStringLiteral("korekciq")), text);
    }

    int rowOf(int item)
    {
        vtl::db::Query &lines = window->SQLQuery1;
        for (int row = 0; row < lines.recordCount(); ++row)
            if (lines.value(row, lines.fieldIndex(QStringLiteral("kod"))).toInt() == item)
                return row;
        return -1;
    }

    /// What the grid shows in the correction column of an item's row.
    QString shownCorrection(int item)
    {
        QAbstractItemModel *model = window->DBGrid1->model();
        return model->index(rowOf(item), window->DBGrid1->columnOfField(QStringLiteral("korekciq"))).data().toString();
    }

    /// quantity and num_c of the correction lines, and the corrected batches' stock.
    static QString correctionLines()
    {
        return value(QStringLiteral(
            "select group_concat(concat(c.num, ':', c.quantity, '@', d.id, ' left ', d.quantity_rem) order by d.id "
            "separator ', ') from vtl_del_det c, vtl_del_det d where c.typ=1 and d.pkey=c.num_c"));
    }

    std::unique_ptr<receiptfix::TMainForm> window;
};

// While a new correction is started every keystroke in "Of Document:" reloads the lines;
// a text that finds none turns the field back to "0" at once. The documents list sets
// the whole number in one change.
TEST_F(ReceiptCorrection, OfDocumentReloadsAtEveryKeystroke)
{
    receiptNumbered(1);
    receiptNumbered(12, 1);
    vtl::test::focus(window->nomerdok);
    window->nomerdok->selectAll();
    QList<int> rows;
    for (const QChar key : QStringLiteral("12")) {
        type(QString(key));
        rows.append(window->SQLQuery1.recordCount());
    }
    EXPECT_EQ(rows, (QList<int>{2, 1}));
    EXPECT_EQ(window->nomerdok->text(), QStringLiteral("12"));

    // No receipt 3: back to "0", so the next digit follows the "0".
    window->nomerdok->selectAll();
    type(QStringLiteral("3"));
    EXPECT_EQ(window->nomerdok->text(), QStringLiteral("0"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 0);
    EXPECT_TRUE(window->klient->text().isEmpty());
    type(QStringLiteral("1"));
    EXPECT_EQ(window->nomerdok->text(), QStringLiteral("01"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 2);

    dialogs.answer([](QDialog &dialog) {
        auto &list = static_cast<vtl::TDokumentiForm &>(dialog);
        ASSERT_TRUE(list.SQLQuery1.locate(QStringLiteral("nomer"), 12));
        list.ToolButton7->click();
    });
    window->nomerdok->buttonClicked();
    EXPECT_EQ(window->nomerdok->text(), QStringLiteral("12"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), window->nomerdok);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// A correction typed as 2 or as -2 is stored as -2 and shown as -2.000; the first entry
// creates the correction, the next ones go into it, an entry into a line corrected
// already changes that correction line. Stock and the correction's total follow.
TEST_F(ReceiptCorrection, EntriesAreStoredNegativeInOneCorrection)
{
    receiptNumbered(4);
    window->add->trigger();
    EXPECT_EQ(window->nomer->text(), QStringLiteral("5"));
    window->nomerdok->setText(QStringLiteral("4"));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 2);

    correct(1, QStringLiteral("2"));
    ASSERT_EQ(messages.errors(), QStringList());
    EXPECT_EQ(correctionLines(), QStringLiteral("5:-2.000@1 left 8.000"));
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', num_c, id_cp, usr) from vtl_del_mast where typ=1")),
              QStringLiteral("4|7|5"));
    EXPECT_EQ(window->nomer->text(), QStringLiteral("5"));
    EXPECT_EQ(shownCorrection(1), QStringLiteral("-2.000"));
    EXPECT_EQ(window->SQLQuery1.recNo(), rowOf(1));

    correct(21, QStringLiteral("-2"));
    EXPECT_EQ(correctionLines(), QStringLiteral("5:-2.000@1 left 8.000, 5:-2.000@21 left 3.000"));
    EXPECT_EQ(shownCorrection(21), QStringLiteral("-2.000"));
    EXPECT_EQ(window->SQLQuery1.recNo(), rowOf(21));

    correct(1, QStringLiteral("3"));
    EXPECT_EQ(correctionLines(), QStringLiteral("5:-3.000@1 left 7.000, 5:-2.000@21 left 3.000"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_del_mast where typ=1")), QStringLiteral("1"));
    // 3 x 2.00 x 1.20 + 2 x 1.00 x 1.20, taken off
    EXPECT_EQ(value(QStringLiteral("select total from vtl_del_mast where typ=1")), QStringLiteral("-9.60"));
    EXPECT_EQ(window->SQLQuery2.field(QStringLiteral("sumapl")).toString(), QStringLiteral("-9.60"));

    // 0 takes the correction of a line back.
    correct(21, QStringLiteral("0"));
    EXPECT_EQ(correctionLines(), QStringLiteral("5:-3.000@1 left 7.000"));
    EXPECT_EQ(messages.errors(), QStringList());
}

// The first entry's number is the routine's: when another clerk took the proposed
// number meanwhile, the window switches to the correction under its own number.
TEST_F(ReceiptCorrection, NumberComesFromTheRoutine)
{
    receiptNumbered(4);
    window->add->trigger();
    window->nomerdok->setText(QStringLiteral("4"));
    EXPECT_EQ(window->nomer->text(), QStringLiteral("5"));
    receiptNumbered(5, 1);
    correct(21, QStringLiteral("1"));
    EXPECT_EQ(window->nomer->text(), QStringLiteral("6"));
    EXPECT_FALSE(window->newdoc);
    EXPECT_EQ(window->nomerdok->text(), QStringLiteral("4"));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 2);
    EXPECT_EQ(shownCorrection(21), QStringLiteral("-1.000"));
    EXPECT_EQ(window->SQLQuery2.recordCount(), 1);

    // The correction now shown: its "Of Document:" reloads nothing.
    window->nomerdok->setText(QStringLiteral("5"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 2);
    EXPECT_EQ(messages.errors(), QStringList());
}

// A correction chosen as the document to correct yields no lines: "Of Document:" is 0.
TEST_F(ReceiptCorrection, CorrectionAsTheCorrectedDocumentYieldsNoLines)
{
    receiptNumbered(4);
    const qint64 correction = createReceiptCorrection(clerk5, 4);
    dialogs.answer([correction](QDialog &dialog) {
        auto &list = static_cast<vtl::TDokumentiForm &>(dialog);
        ASSERT_TRUE(list.SQLQuery1.locate(QStringLiteral("nomer"), correction));
        list.ToolButton7->click();
    });
    window->nomerdok->buttonClicked();
    EXPECT_EQ(window->nomerdok->text(), QStringLiteral("0"));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 0);
}

// Reopening a correction shows "Of Document:" and the counterparty from its header
// whatever the field held, and the lines of the corrected receipt with this correction's
// quantities.
TEST_F(ReceiptCorrection, ReopenedCorrectionShowsItsReceipt)
{
    receiptNumbered(4);
    const qint64 correction = createReceiptCorrection(clerk5, 4);
    window->nomerdok->setText(QStringLiteral("999"));
    window->nomer->setText(QString::number(correction));
    EXPECT_EQ(window->nomerdok->text(), QStringLiteral("4"));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 2);
    EXPECT_EQ(shownCorrection(1), QStringLiteral("-1.000"));
    EXPECT_EQ(shownCorrection(21), QStringLiteral("-0.000"));
    EXPECT_EQ(window->klient->text(), QStringLiteral("1"));
    EXPECT_EQ(window->klname->text(), QStringLiteral("Acme Trading"));

    // A further entry goes into it, passing the line's correction key.
    correct(1, QStringLiteral("4"));
    EXPECT_EQ(correctionLines(), QStringLiteral("%1:-4.000@1 left 6.000").arg(correction));
}

// A correction the clerk may not reopen is previewed, says why, and leaves nothing to
// edit until another correction is opened or a new one started.
TEST_F(ReceiptCorrection, DeniedCorrectionLeavesNothingEditable)
{
    receiptNumbered(4);
    const qint64 theirs = createReceiptCorrection(clerk3, 4);
    db().exec(QStringLiteral("insert into vtl_rights (userid, description, allowed) values (5, 'editfinished', 0)"));
    window->nomer->setText(QString::number(theirs));
    EXPECT_EQ(started(), QStringList{expectedPrintline(11, theirs, 1)});
    EXPECT_TRUE(window->ui.deniedlbl->isVisible());
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_FALSE(window->SQLQuery2.isOpen());
    EXPECT_EQ(window->DBGrid1->model()->rowCount(), 0);
    window->nomerdok->setText(QStringLiteral("4"));
    EXPECT_FALSE(window->SQLQuery1.isOpen());

    window->add->trigger();
    EXPECT_FALSE(window->ui.deniedlbl->isVisible());
    window->nomerdok->setText(QStringLiteral("4"));
    ASSERT_EQ(window->SQLQuery1.recordCount(), 2);
    EXPECT_EQ(shownCorrection(1), QStringLiteral("-0.000"));
}

// A routine call the server refuses (the line was deleted meanwhile) shows its message;
// the typed value stays in the grid and the number field keeps its text.
TEST_F(ReceiptCorrection, RefusedEntryKeepsTheTypedValue)
{
    receiptNumbered(4);
    window->add->trigger();
    window->nomerdok->setText(QStringLiteral("4"));
    const QString proposal = window->nomer->text();
    db().exec(QStringLiteral("delete from vtl_del_det where num=4 and id=1"));
    correct(1, QStringLiteral("2"));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(QLatin1String("does not exist"))) << messages.errors()[0].toStdString();
    EXPECT_EQ(window->nomer->text(), proposal);
    EXPECT_EQ(shownCorrection(1), QStringLiteral("-2.000"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_del_mast where typ=1")), QStringLiteral("0"));
}

// A batch sold out since the receipt: the routine's refusal reaches the clerk in the
// window's language, with the numbers it names, and nothing is stored.
TEST_F(ReceiptCorrection, SpentBatchIsRefusedInTheWindowsLanguage)
{
    receiptNumbered(4);
    db().exec(QStringLiteral("update vtl_del_det set quantity_rem=0 where num=4 and typ=0 and id=1"));
    const qint64 otherReceiptLine = value(QStringLiteral("select pkey from vtl_del_det where num=4 and id=21")).toLongLong();
    for (const auto &[lang, expected] :
         {std::pair{"en", "Nothing of this line is left in stock to correct."},
          std::pair{"bg", "От този ред не е останало нищо в наличност за корекция."}}) {
        window = openShown<receiptfix::TMainForm>(receiptfixStart(), clerk5, QString::fromLatin1(lang));
        messages.messages.clear();
        window->nomerdok->setText(QStringLiteral("4"));
        correct(1, QStringLiteral("2"));
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(expected)}) << lang;
        EXPECT_EQ(value(QStringLiteral("select count(*) from vtl_del_mast where typ=1")), QStringLiteral("0")) << lang;
    }
    // A refusal with numbers in it keeps them in the translation.
    vtl::loadtranslation(QStringLiteral("bg"));
    EXPECT_EQ(vtl::routineMessage(QStringLiteral("Receipt line %1 is not a line of receipt 12.").arg(otherReceiptLine)),
              QStringLiteral("Ред %1 не е ред на складова разписка 12.").arg(otherReceiptLine));
    EXPECT_EQ(vtl::routineMessage(QStringLiteral("Receipt line 5 is not a line of another receipt.")),
              QStringLiteral("Receipt line 5 is not a line of another receipt."));
}

// A correction larger than the line is cut by the routine to what is left; the window says
// what was asked and what was stored, in its language. One that fits says nothing.
TEST_F(ReceiptCorrection, ACutCorrectionSaysWhatWasStored)
{
    receiptNumbered(4);
    for (const auto &[lang, item, expected] :
         {std::tuple{"en", 21, "The correction was cut to what is left on the line: 50.000 asked, 5.000 stored."},
          std::tuple{"bg", 1, "Корекцията е намалена до остатъка по реда: поискано 50.000, записано 10.000."}}) {
        window = openShown<receiptfix::TMainForm>(receiptfixStart(), clerk5, QString::fromLatin1(lang));
        messages.messages.clear();
        window->nomerdok->setText(QStringLiteral("4"));
        correct(item, QStringLiteral("3"));
        EXPECT_TRUE(messages.messages.isEmpty()) << lang;
        correct(item, QStringLiteral("50"));
        ASSERT_EQ(messages.messages.size(), 1) << lang;
        EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Information);
        EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(expected)) << lang;
    }
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(c.quantity, '@', d.id, ' left ', d.quantity_rem) order by d.id) "
                                   "from vtl_del_det c, vtl_del_det d where c.typ=1 and d.pkey=c.num_c")),
              QStringLiteral("-10.000@1 left 0.000,-5.000@21 left 0.000"));
}

// A correction that is no number is refused by the grid and changes nothing stored.
TEST_F(ReceiptCorrection, TextThatIsNoNumberIsRefused)
{
    receiptNumbered(4);
    window->add->trigger();
    window->nomerdok->setText(QStringLiteral("4"));
    correct(1, QStringLiteral("2"));
    correct(1, QStringLiteral("abc"));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(QLatin1String("\"abc\""))) << messages.errors()[0].toStdString();
    EXPECT_EQ(correctionLines(), QStringLiteral("5:-2.000@1 left 8.000"));
    EXPECT_EQ(shownCorrection(1), QStringLiteral("-2.000"));
}

// Enter in the date moves on to "Of Document:".
TEST_F(ReceiptCorrection, EnterInTheDateMovesToTheCorrectedNumber)
{
    vtl::test::focus(window->dat);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window->nomerdok);
}

} // namespace
} // namespace documents::test
