/*
 * Tests the report designer through its dialog and its document. The Designer fixture writes a
 * small template with a title, a page header and a page footer into a temporary folder. It opens
 * that template in a shown DesignerDialog over empty data sets, and click and drag turn
 * millimetres within a band into mouse events on the canvas. The tests place, move, resize,
 * restyle and delete objects with the mouse, keys and property panel, and check undo and redo.
 * They also save and reprint the result, and check failed saves, templates that do not parse and
 * the round trip of every template stored in a schema database.
 */
#include "common/db/query.h"
#include "printing/engine/designercanvas.h"
#include "printing/engine/designerdialog.h"
#include "printing/engine/designerdocument.h"
#include "printing/engine/designerproperties.h"
#include "printing/engine/preparer.h"
#include "printing/engine/templatefile.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace vtl::report;

// The title text spans the full width at x 0, which the key test relies on to hit it at x 90 and
// to narrow it from 183.
const QString plainTemplate = QStringLiteral(
    "<report version=\"1\" name=\"Plain\">\n"
    "  <page size=\"A4\" orientation=\"portrait\" left=\"15\" top=\"12\" right=\"12\" bottom=\"12\"/>\n"
    "  <band type=\"title\" height=\"20\">\n"
    "    <text x=\"0\" y=\"0\" w=\"183\" h=\"9\" size=\"16\" bold=\"1\" align=\"center\">Title</text>\n"
    "  </band>\n"
    "  <band type=\"pageheader\" height=\"8\"/>\n"
    "  <band type=\"pagefooter\" height=\"8\"/>\n"
    "</report>\n");

int bandIndex(const ReportTemplate &t, BandType type)
{
    for (int i = 0; i < t.bands.size(); ++i) {
        if (t.bands[i].type == type)
            return i;
    }
    // Returns -1 when the template has no band of that type.
    return -1;
}

class Designer : public vtl::test::GuiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("7.lrf"));
        writeTemplateText(path, plainTemplate);
        dialog = std::make_unique<DesignerDialog>(path, dataSets);
        dialog->show();
        // Waits until the window is on screen, so mouse and key events reach the canvas.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    DesignerDocument &doc() { return *dialog->document(); }
    void click(int band, QPointF mm) { QTest::mouseClick(dialog->canvas, Qt::LeftButton, {}, dialog->canvas->widgetPoint(band, mm)); }
    void drag(int band, QPointF from, QPointF to)
    {
        DesignerCanvas *canvas = dialog->canvas;
        QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->widgetPoint(band, from));
        // Through a point on the way, as a hand moves.
        QTest::mouseMove(canvas, canvas->widgetPoint(band, (from + to) / 2));
        QTest::mouseMove(canvas, canvas->widgetPoint(band, to));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, canvas->widgetPoint(band, to));
    }

    QTemporaryDir folder;
    QString path;
    DataSets dataSets;
    std::unique_ptr<DesignerDialog> dialog;
};

// The whole way of a change: a text put into the page header, dragged, its font changed,
// undone and redone, saved; the saved template prints the text where it was dropped.
TEST_F(Designer, TextAddedDraggedRestyledUndoneRedoneAndSavedPrintsWhereItWasDropped)
{
    const int header = bandIndex(doc().reportTemplate(), BandType::PageHeader);
    dialog->textAction->trigger();
    // Placement lands on whole millimetres: the click at (5.2, 1.4) places the text at (5, 1).
    click(header, {5.2, 1.4});
    ASSERT_TRUE(doc().selectedObject());
    EXPECT_EQ(doc().selection().band, header);
    EXPECT_EQ(doc().selectedObject()->x, 5);
    EXPECT_EQ(doc().selectedObject()->y, 1);
    EXPECT_FALSE(dialog->canvas->placing());

    // The drag's offset of (60.4, 1.3) is added to (5, 1) and snapped, so 65.4 and 2.3 become 65
    // and 2.
    drag(header, {8, 3}, {68.4, 4.3});
    EXPECT_EQ(doc().selectedObject()->x, 65);
    EXPECT_EQ(doc().selectedObject()->y, 2);

    DesignerProperties *p = dialog->properties;
    p->textEdit->setPlainText(QStringLiteral("Order [frDBDataSet1.num]"));
    // commit takes the edited text into the object.
    p->commit();
    p->sizeBox->setValue(14);
    // The test emits editingFinished itself because setValue alone does not emit it.
    emit p->sizeBox->editingFinished();
    QTest::mouseClick(p->boldBox, Qt::LeftButton);
    EXPECT_EQ(doc().selectedObject()->style.size, 14);
    EXPECT_TRUE(doc().selectedObject()->style.bold);

    // Undo takes back the bold click first and then the size, the reverse of the order they were
    // made in; the size before both was 9.
    dialog->undoAction->trigger();
    EXPECT_FALSE(doc().selectedObject()->style.bold);
    EXPECT_EQ(doc().selectedObject()->style.size, 14);
    dialog->undoAction->trigger();
    EXPECT_EQ(doc().selectedObject()->style.size, 9);
    EXPECT_FALSE(p->boldBox->isChecked());
    dialog->redoAction->trigger();
    dialog->redoAction->trigger();
    EXPECT_TRUE(doc().selectedObject()->style.bold);
    // Two redos bring back both steps and leave nothing more to redo.
    EXPECT_FALSE(dialog->redoAction->isEnabled());

    dialog->resize(1280, 860);
    QDir().mkpath(QStringLiteral("screenshots"));
    // The path is relative, so the picture lands in the test's temporary current folder.
    dialog->grab().save(QStringLiteral("screenshots/designer.png"));
    dialog->saveAction->trigger();
    // A successful save clears the modified flag.
    EXPECT_FALSE(doc().isModified());

    const ReportTemplate saved = loadTemplateFile(path);
    ASSERT_EQ(saved.bands[header].objects.size(), 1);
    const ReportObject &text = saved.bands[header].objects.front();
    EXPECT_EQ(text.text, QStringLiteral("Order [frDBDataSet1.num]"));
    EXPECT_EQ(text.style.size, 14);
    EXPECT_TRUE(text.style.bold);

    const PreparedReport prepared = prepareReport(saved, dataSets);
    ASSERT_GE(prepared.pageCount(), 1);
    bool found = false;
    for (const PreparedItem &item : prepared.pages.front().items) {
        if (item.text().startsWith(QStringLiteral("Order"))) {
            found = true;
            // Left margin 15 + 65; top margin 12 + title 20 + 2.
            EXPECT_DOUBLE_EQ(item.rect.x(), 80);
            EXPECT_DOUBLE_EQ(item.rect.y(), 34);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Arrow keys move the selection by the grid, Shift and an arrow resize it, Delete deletes;
// each is one step back with Undo.
TEST_F(Designer, KeysMoveResizeAndDeleteTheSelection)
{
    const int title = bandIndex(doc().reportTemplate(), BandType::Title);
    // The point (90, 4) lies inside the title text, so the click selects it.
    click(title, {90, 4});
    ASSERT_TRUE(doc().selectedObject());
    QTest::keyClick(dialog->canvas, Qt::Key_Right);
    QTest::keyClick(dialog->canvas, Qt::Key_Down);
    // Each arrow press moves the object by one 1 mm step from (0, 0).
    EXPECT_EQ(doc().selectedObject()->x, 1);
    EXPECT_EQ(doc().selectedObject()->y, 1);
    QTest::keyClick(dialog->canvas, Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left narrows the width by one step, from 183 to 182.
    EXPECT_EQ(doc().selectedObject()->w, 182);
    // Nothing goes left of the band.
    QTest::keyClick(dialog->canvas, Qt::Key_Left);
    QTest::keyClick(dialog->canvas, Qt::Key_Left);
    // The first Left brings x from 1 to 0, and the second is held at 0.
    EXPECT_EQ(doc().selectedObject()->x, 0);
    QTest::keyClick(dialog->canvas, Qt::Key_Delete);
    EXPECT_TRUE(doc().reportTemplate().bands[title].objects.isEmpty());
    // One undo brings back the deleted object as it was, still 182 wide.
    dialog->undoAction->trigger();
    ASSERT_EQ(doc().reportTemplate().bands[title].objects.size(), 1);
    EXPECT_EQ(doc().reportTemplate().bands[title].objects.front().w, 182);
}

// Bands come in their printing order; the lower edge of a band drags its height; objects
// of every kind go into a band.
TEST_F(Designer, BandsAndObjectsAreAddedAndBandsResizedByTheirEdge)
{
    // Each band is inserted in printing order rather than appended, so Detail and Summary land
    // between the page header and the page footer.
    doc().addBand(BandType::Detail);
    doc().addBand(BandType::Summary);
    QList<BandType> order;
    for (const Band &b : doc().reportTemplate().bands)
        order.append(b.type);
    EXPECT_EQ(order, (QList<BandType>{BandType::Title, BandType::PageHeader, BandType::Detail, BandType::Summary,
                                      BandType::PageFooter}));
    const int detail = bandIndex(doc().reportTemplate(), BandType::Detail);
    // A new detail band is bound to the detail data set.
    EXPECT_EQ(doc().reportTemplate().bands[detail].dataset, QStringLiteral("frDBDataSet2"));
    const double height = doc().reportTemplate().bands[detail].height;
    // Dragging the lower edge down by 4.2 mm raises the height by the snapped 4 mm.
    drag(detail, {100, height}, {100, height + 4.2});
    EXPECT_EQ(doc().reportTemplate().bands[detail].height, height + 4);

    const int summary = bandIndex(doc().reportTemplate(), BandType::Summary);
    for (QAction *action : {dialog->lineAction, dialog->rectAction, dialog->pictureAction}) {
        action->trigger();
        // Each tool places its object at (10, 2) of the summary band, in the order the tools are
        // triggered.
        click(summary, {10, 2});
    }
    QList<ReportObject::Kind> kinds;
    for (const ReportObject &o : doc().reportTemplate().bands[summary].objects)
        kinds.append(o.kind);
    EXPECT_EQ(kinds, (QList<ReportObject::Kind>{ReportObject::Kind::Line, ReportObject::Kind::Rect, ReportObject::Kind::Image}));
    // A line is resized at its second end.
    click(summary, {30, 2});
    doc().select({summary, 0});
    // The drag starts at (50, 2), the line's second end, so only that end moves to (60, 7) and the
    // first end stays at (10, 2).
    drag(summary, {50, 2}, {60, 7});
    const ReportObject &line = doc().reportTemplate().bands[summary].objects[0];
    EXPECT_EQ(QPointF(line.x2, line.y2), QPointF(60, 7));
    EXPECT_EQ(QPointF(line.x, line.y), QPointF(10, 2));
    // The whole template still reads back as it is.
    EXPECT_EQ(parseTemplate(doc().text()), doc().reportTemplate());
}

// A save that cannot write says why and keeps the design open, not saved.
TEST_F(Designer, AFailedSaveSaysWhyAndKeepsTheDesign)
{
    const QString sub = folder.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    writeTemplateText(sub + QStringLiteral("/8.lrf"), plainTemplate);
    // The dialog is never shown, because save is called directly.
    DesignerDialog unsaved(sub + QStringLiteral("/8.lrf"), dataSets);
    unsaved.document()->addBand(BandType::Summary);
    // Removing the folder after the template is open makes the write fail.
    ASSERT_TRUE(QDir(sub).removeRecursively());
    EXPECT_FALSE(unsaved.save());
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().startsWith(QStringLiteral("Cannot write "))) << messages.errors().front().toStdString();
    EXPECT_TRUE(unsaved.document()->isModified());
}

TEST(DesignerOpen, ATemplateThatDoesNotParseIsAnErrorNamingTheLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("1.lrf"));
    writeTemplateText(path, QStringLiteral("<report version=\"1\">\n  <band type=\"nonsense\"/>\n</report>\n"));
    DataSets dataSets;
    try {
        DesignerDialog dialog(path, dataSets);
        // Reached only when the constructor did not throw.
        FAIL() << "the template opened";
    } catch (const TemplateError &error) {
        EXPECT_EQ(error.line(), 2);
    }
}

vtl::test::TestDatabase &schema()
{
    // Created on the first call and kept for the rest of the binary, so every caller shares it.
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
    return database;
}

// Every template the installation ships opens in the designer; saved unchanged it is the
// same text, and saved after a change it loses nothing of the template.
TEST(SeedTemplatesInTheDesigner, OpenAndSaveUnchangedGivesTheSameText)
{
    auto connection = schema().connect();
    vtl::db::Query rows(connection.get());
    rows.setSql(QStringLiteral("select id, lang, report from vtl_reports order by id, lang"));
    rows.open();
    // Needs at least 32 rows; failure messages name each one as id_lang.
    ASSERT_GE(rows.recordCount(), 32);
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString name = rows.field(QStringLiteral("id")).toString() + u'_' + rows.field(QStringLiteral("lang")).toString();
        const QString text = rows.field(QStringLiteral("report")).toString();
        DesignerDocument document(text);
        // A template read and written back unchanged must give the stored text exactly and leave
        // the document unmodified.
        EXPECT_EQ(document.text(), text) << name.toStdString();
        EXPECT_FALSE(document.isModified()) << name.toStdString();

        document.addBand(BandType::MasterFooter);
        // A change followed by undo must give back the exact stored text.
        document.undo();
        EXPECT_EQ(document.text(), text) << name.toStdString() << ": a change taken back";
        document.addBand(BandType::MasterFooter);
        ReportTemplate expected = document.reportTemplate();
        // After a real change, the written text must parse back to the same template, so writing
        // loses nothing.
        EXPECT_EQ(parseTemplate(document.text()), expected) << name.toStdString();
    }
}

} // namespace
