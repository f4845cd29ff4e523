/*
 * Saves screenshots of three windows in each language: the receipt window, the same window opened
 * by a clerk denied the right to edit finished documents, and the receipt correction window. Each
 * pass empties the receipt tables and makes one receipt with a second line. It also fills the
 * entry row's item fields so the pictures show content. The test is disabled, so it only runs when
 * named as the fixture's comment shows.
 */
#include "tests/documents/linesfixture.h"

#include "common/translation.h"
#include "documents/receipt/tmainform.h"
#include "documents/receiptfix/tmainform.h"
#include "tests/support/gui.h"

#include <QDir>
#include <QFile>

namespace documents::test {
namespace {

// Renders the line-entry windows to PNG files in "screenshots" of the folder the test
// runs in, for a look by eye (run by name: --gtest_also_run_disabled_tests
// --gtest_filter='*LineScreens*').
class LineScreens : public LinesTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp so the path depends on the working folder at start.
        target = QDir::currentPath() + QStringLiteral("/screenshots/");
        LinesTest::SetUp();
    }

    void grab(QWidget *window, const QString &name) const
    {
        // Created on every grab, so a deleted folder does not break a later picture.
        QDir().mkpath(target);
        // QFile::copy does not overwrite an existing file, so the old picture is removed first.
        QFile::remove(target + name + QStringLiteral(".png"));
        QFile::copy(vtl::test::grabToPng(window, name), target + name + QStringLiteral(".png"));
    }

    void show(document::TMainForm &window)
    {
        // A fixed size makes pictures of different runs and languages comparable.
        window.resize(1500, 760);
        vtl::test::showWindow(window);
    }

    QString target;
};

TEST_F(LineScreens, DISABLED_ReceiptAndCorrection)
{
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
        // Emptied on each pass so each language's receipt starts from the same data.
        db().exec(QStringLiteral("delete from vtl_del_det"));
        db().exec(QStringLiteral("delete from vtl_del_mast"));
        const qint64 number = createReceipt(clerk5);
        auto connection = connectAs(clerk5);
        connection->exec(QStringLiteral("call vtl_del_old(21, 200, 0.05, 10, 0.045, 60, 0.08, '2027-03-01', 'S-1', "
                                        "'LOT 7', 20, 0, :NUM, @result)"),
                         {{QStringLiteral("NUM"), number}});
        auto receiptWindow = open(receiptStart(), clerk5, lang);
        show(*receiptWindow);
        receiptWindow->nomer->setText(QString::number(number));
        auto &receipt = static_cast<receipt::TMainForm &>(*receiptWindow);
        receipt.ui.kod->setText(QStringLiteral("7"));
        receipt.ui.sname->setText(QStringLiteral("Steel bolt M7"));
        grab(receiptWindow.get(), QStringLiteral("receipt-") + lang);

        // Upsert denying user 3 the 'editfinished' right; the rights table is emptied after the
        // picture, so the correction window opens without it.
        db().exec(QStringLiteral("insert into vtl_rights (userid, description, allowed) values (3, 'editfinished', 0) "
                                 "on duplicate key update allowed=0"));
        auto denied = open(receiptStart(), clerk3, lang);
        show(*denied);
        denied->nomer->setText(QString::number(number));
        grab(denied.get(), QStringLiteral("receipt-denied-") + lang);
        db().exec(QStringLiteral("delete from vtl_rights"));

        auto fixWindow = open(receiptfixStart(), clerk5, lang);
        show(*fixWindow);
        auto &fix = static_cast<receiptfix::TMainForm &>(*fixWindow);
        // Entering the corrected document's number loads its lines into the correction window
        // before the picture.
        fix.nomerdok->setText(QString::number(number));
        grab(fixWindow.get(), QStringLiteral("receiptfix-") + lang);
    }
}

} // namespace
} // namespace documents::test
