/*
 * Checks the orders window: first two rules on their own, the manufacturer selection text and the
 * worksheet HTML, then the TForm1 window over seeded items, where the proizvod text chooses the
 * makers whose stock items are listed, a request typed into zaqvka is stored when grid editing
 * ends, and Save writes the shown columns to a file and hands it to the desktop. The Orders
 * fixture reseeds makers 91 and 912 and items 9101 to 9104 before each test; show() loads the
 * English catalogue and builds the window from the fixture's start arguments. File and dialog
 * answers are queued in the fixture's recorders before the click that asks for them.
 */
#include "common/db/error.h"
#include "common/translation.h"
#include "lists/orders/tform1.h"
#include "lists/orders/worksheet.h"
#include "tests/lists/listsfixture.h"
#include "tests/support/filemode.h"
#include "tests/support/gui.h"

#include <QFile>
#include <QTest>

namespace lists::test {
namespace {

TEST(OrdersRules, ManufacturersAreChosenAndDroppedOneEntryAtATime)
{
    // The selection holds a comma before each id, so adding appends ",id" and an empty text
    // becomes ",3".
    EXPECT_EQ(orders::withManufacturer("", 3, true), ",3");
    EXPECT_EQ(orders::withManufacturer(",3", 12, true), ",3,12");
    // Dropping removes only the entry equal to the id: dropping 1 leaves 12 whole whether 1 comes
    // first or last, and dropping the only entry leaves "".
    EXPECT_EQ(orders::withManufacturer(",1,12", 1, false), ",12");
    EXPECT_EQ(orders::withManufacturer(",12,1", 1, false), ",12");
    EXPECT_EQ(orders::withManufacturer(",3", 3, false), "");
}

TEST(OrdersRules, WorksheetFileIsTheTableOfTheShownColumnsEscaped)
{
    // A repeated title stays as two header cells, and &, <, > and " each come out as entities.
    const QByteArray html = orders::worksheetHtml({"Id", "Available", "Available"}, {{"7", "Tom & <Jerry> \"x\"", "1.000"}});
    EXPECT_EQ(html,
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\"> \r\n"
              "<html lang=\"en\"><head><style>table th{background-color:#ECF3F3;font-size:140%;}td{font-size:140%;}</style>\r\n"
              "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\r\n"
              "<title>Order</title></head><body>\r\n"
              "<table border=1 BORDERCOLOR=black cellspacing=\"0\">\r\n"
              "<tr>\r\n<th>Id</th><th>Available</th><th>Available</th>\r\n</tr>\r\n"
              "<tr>\r\n<td>7</td><td>Tom &amp; &lt;Jerry&gt; &quot;x&quot;</td><td>1.000</td>\r\n</tr>\r\n"
              "</table><br /><br />\r\n</body></html>\r\n");
}

class Orders : public ListsTest
{
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        vtl::setProgramName(QStringLiteral("orders"));
        // Items from 9100 up are removed first so each test sees only the four rows inserted
        // below; insert ignore keeps the makers if an earlier test left them.
        db().exec("delete from vtl_items where id>=9100");
        db().exec("insert ignore into vtl_manuf (id, name) values (91, 'Fixture Works'), (912, 'Fixture Works Two')");
        // 9101 has a minimum of 5, 9102 none, 9103 is a service and 9104 belongs to maker 912 with
        // a minimum of 2.
        db().exec("insert into vtl_items (id, name, manuf, min_quantity, isservice) values "
                  "(9101, 'A <b> & co', 91, 5, 0), (9102, 'B idle', 91, 0, 0), (9103, 'C service', 91, 0, 1), "
                  "(9104, 'D other maker', 912, 2, 0)");
    }

    std::unique_ptr<orders::TForm1> show()
    {
        vtl::loadtranslation("en");
        auto window = std::make_unique<orders::TForm1>("en", startArguments("orders", 0));
        window->show();
        return window;
    }

    static Texts rows(orders::TForm1 &window)
    {
        QStringList list;
        vtl::db::Query &q = window.SQLQuery1;
        // The walk leaves the cursor past the last row, so tests call first() again before
        // editing.
        for (q.first(); !q.eof(); q.next())
            list << q.field("kod").toString() + " " + q.field("kol_ost").toString() + " " + q.field("kol").toString() + " "
                        + q.field("zaqvka").toString() + " " + q.field("zapas").toString() + " " + q.field("zaqvkamz").toString();
        return texts(list);
    }
};

TEST_F(Orders, TheWorksheetListsTheChosenMakersStockItems)
{
    auto window = show();
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(rows(*window), Texts{}) << "no manufacturer chosen";
    window->proizvod->setText(",91");
    // 9103 is left out as a service; 9101's minimum of 5 shows in the last two figures.
    EXPECT_EQ(rows(*window), (Texts{"9101 0.000 0.000 0.000 5.000 5.000", "9102 0.000 0.000 0.000 0.000 0.000"}));
    window->proizvod->setText(",91,912");
    EXPECT_EQ(rows(*window).size(), 3u);

    window->SQLQuery1.first();
    window->SQLQuery1.edit();
    window->SQLQuery1.field("zaqvka").setValue(7);
    // DBGrid1EditingDone stores the request typed into zaqvka of the current row, 9101.
    window->DBGrid1EditingDone();
    // With zaqveni checked 9102, whose figures are all zero, drops out, while 9104 stays on its
    // zaqvkamz of 2.
    window->zaqveni->setChecked(true);
    EXPECT_EQ(rows(*window), (Texts{"9101 0.000 0.000 7.000 5.000 5.000", "9104 0.000 0.000 0.000 2.000 2.000"}))
        << "requested only keeps the typed request";
    window->dni->setValue(5);
    EXPECT_EQ(rows(*window).front(), "9101 0.000 0.000 0.000 5.000 5.000") << "new days refill and lose the edit";
}

// A request the column cannot hold is refused as such and taken back, so the grid shows what
// is stored and the next request goes on its own.
TEST_F(Orders, ARefusedRequestIsTakenBackAndTheNextOneStored)
{
    auto window = show();
    window->proizvod->setText(",91");
    const auto request = [&](const QVariant &value) {
        window->SQLQuery1.first();
        window->SQLQuery1.edit();
        window->SQLQuery1.field("zaqvka").setValue(value);
        window->DBGrid1EditingDone();
    };
    try {
        // 123456789 has nine digits before the point, more than the seven DECIMAL(10,3) holds, so
        // the server refuses it with error 1264.
        request(123456789);
        FAIL() << "a request beyond DECIMAL(10,3) was stored";
    } catch (const vtl::db::Error &error) {
        EXPECT_EQ(error.code(), 1264u) << error.what();
        EXPECT_TRUE(error.message().contains("the value is out of the range this field can hold")) << error.what();
    }
    EXPECT_EQ(rows(*window).front(), "9101 0.000 0.000 0.000 5.000 5.000") << "the refused request still shows";
    request(7);
    // Closing and reopening rereads the table, so 7 shows that the request was stored and not only
    // shown.
    window->SQLQuery1.close();
    window->SQLQuery1.open();
    EXPECT_EQ(rows(*window).front(), "9101 0.000 0.000 7.000 5.000 5.000");
}

TEST_F(Orders, SaveWritesTheShownColumnsAndOpensTheFile)
{
    auto window = show();
    window->proizvod->setText(",91");
    const QString path = folder.filePath("order.html");
    // With a permissive umask the 0600 mode must come from the save itself, and the older file
    // beforehand makes the save overwrite an existing file.
    const vtl::test::PermissiveUmask everybody;
    ASSERT_TRUE(vtl::test::writeOpenFile(path, "an older worksheet"));
    files.answer(path);
    vtl::test::click(window->ToolBar1->widgetForAction(window->SaveBtn));
    EXPECT_EQ(vtl::test::fileMode(path), 0600u) << "the company's stock is its owner's alone";
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    ASSERT_EQ(files.requests.size(), 1);
    // The suggested file name carries today's date in yyyy-MM-dd form.
    EXPECT_EQ(files.requests[0].path, "ShipmentOrder" + QDate::currentDate().toString("yyyy-MM-dd") + ".html");
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // The header holds the window's shown column titles in order, so Available appears twice.
    EXPECT_TRUE(text.contains("<th>Available</th><th>Sold</th><th>Request</th><th>Available</th>"));
    EXPECT_TRUE(text.contains("<td>A &lt;b&gt; &amp; co</td>"));
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(Orders, CancelledPickKeepsTheSelection)
{
    auto window = show();
    window->proizvod->setText(",91");
    dialogs.answer([](QDialog &dialog) {
        auto &pick = static_cast<orders::TForm2 &>(dialog);
        EXPECT_EQ(pick.selected->text(), ",91");
        // The edit made inside the dialog is dropped when Escape closes it.
        pick.selected->setText(",91,912");
        vtl::test::press(Qt::Key_Escape);
    });
    window->proizvodButtonClick();
    EXPECT_EQ(window->proizvod->text(), ",91");
}

// A click and Space on the "Selected" cell mark a maker the same way: the selection text
// follows the mark, and Accept takes what looks chosen.
TEST_F(Orders, ClickAndSpaceMarkAMakerAlike)
{
    for (const bool space : {false, true}) {
        auto window = show();
        window->proizvod->setText(",91");
        dialogs.answer([space](QDialog &dialog) {
            auto &pick = static_cast<orders::TForm2 &>(dialog);
            // Typing narrows the list to "Fixture Works Two", and locate finds its row by kod 912.
            vtl::test::type("Fixture Works T");
            ASSERT_TRUE(pick.SQLQuery1.locate("kod", 912));
            const int row = pick.SQLQuery1.recNo();
            if (space) {
                vtl::test::focus(pick.Searchgrid);
                // Column 2 is the Selected cell that Space marks.
                pick.Searchgrid->setCurrentIndex(pick.Searchgrid->model()->index(row, 2));
                vtl::test::press(Qt::Key_Space);
            } else {
                vtl::test::clickCell(pick.Searchgrid, row, 2);
            }
            EXPECT_EQ(pick.SQLQuery1.field("selected").toString(), "1");
            EXPECT_EQ(pick.selected->text(), ",91,912");
            vtl::test::click(pick.ToolButton1);
        });
        window->proizvodButtonClick();
        EXPECT_EQ(window->proizvod->text(), ",91,912") << (space ? "Space" : "click");
    }
}

// Save As on a desktop without a program for the file: the file is written and the
// message says why nothing opened.
TEST_F(Orders, SaveAsWithoutAProgramSaysWhy)
{
    auto window = show();
    window->proizvod->setText(",91");
    // With accepts false the desktop opens nothing, so Save only writes the file and reports why.
    desktop.accepts = false;
    const QString path = folder.filePath("order.html");
    const vtl::test::PermissiveUmask everybody;
    ASSERT_TRUE(vtl::test::writeOpenFile(path, "an older worksheet"));
    files.answer(path);
    vtl::test::click(window->ToolBar1->widgetForAction(window->SaveBtn));
    EXPECT_EQ(vtl::test::fileMode(path), 0600u) << "the company's stock is its owner's alone";
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().text.contains("no program could open it")) << messages.messages.first().text.toStdString();
}

TEST_F(Orders, EveryTextHasAnEntryInEachCatalogue)
{
    auto window = show();
    // The pick dialog's texts are checked along with the main window's.
    expectEveryTextInCatalogues("orders", {window.get(), window->Form2.get()});
}

} // namespace
} // namespace lists::test
