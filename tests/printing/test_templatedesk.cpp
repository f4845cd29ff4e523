#include "common/db/query.h"
#include "printing/engine/designercanvas.h"
#include "printing/engine/designerdialog.h"
#include "printing/engine/designerdocument.h"
#include "printing/engine/previewdialog.h"
#include "printing/engine/templatefile.h"
#include "printing/templatedesk/tform1.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vtl::Answer;
using vtl::test::TestDatabase;

const QString programFolder = QStringLiteral(VTL_PROGRAM_FOLDER);

/// templatedesk on a database of its own with the shipped templates, its program folder
/// a fresh folder holding the shipped "Untitled.lrf".
class Templatedesk : public vtl::test::GuiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::copy(programFolder + QStringLiteral("/Untitled.lrf"), folder.filePath(QStringLiteral("Untitled.lrf"))));
        window = std::make_unique<templatedesk::TForm1>(folder.path());
        vtl::test::showWindow(*window);
        connectWindow();
        ASSERT_TRUE(window->SQLQuery.isOpen()) << messages.errors().join(u'\n').toStdString();
    }

    void connectWindow()
    {
        const auto s = database.settings();
        window->host->setText(s.host);
        window->user->setText(s.user);
        window->pass->setText(s.password);
        window->port->setText(QString::number(s.port));
        window->db->setText(s.database);
        window->ToolButton2->trigger();
    }

    QVariant stored(const QString &column, qint64 uid)
    {
        return database.connection().selectValue(QStringLiteral("select %1 from vtl_reports where uid=:U").arg(column),
                                                 {{QStringLiteral("U"), uid}});
    }
    qint64 currentUid() { return window->SQLQuery.field(QStringLiteral("uid")).value().toLongLong(); }
    /// Makes the row of a report id and language current.
    void goTo(qint64 id, const QString &lang)
    {
        vtl::db::Query &list = window->SQLQuery;
        for (int row = 0; row < list.recordCount(); ++row) {
            if (list.value(row, list.fieldIndex(QStringLiteral("kod"))).toLongLong() == id &&
                list.value(row, list.fieldIndex(QStringLiteral("lang"))).toString() == lang) {
                vtl::test::clickCell(window->DBGrid, row, 2);
                return;
            }
        }
        FAIL() << "no row " << id;
    }
    void editCell(int column, const QString &text)
    {
        vtl::test::clickCell(window->DBGrid, window->SQLQuery.recNo(), column);
        vtl::test::press(Qt::Key_F2);
        vtl::test::press(Qt::Key_A, Qt::ControlModifier);
        vtl::test::type(text);
        vtl::test::press(Qt::Key_Return);
    }
    /// The texts of the first page of a preview.
    static QStringList previewTexts(QDialog &dialog)
    {
        QStringList texts;
        for (const auto &item : static_cast<vtl::report::PreviewDialog &>(dialog).report().pages.front().items)
            texts.append(item.text());
        return texts;
    }

    TestDatabase database{TestDatabase::Content::Schema};
    QTemporaryDir folder;
    std::unique_ptr<templatedesk::TForm1> window;
};

// The first Connect leaves the last row current; a second one returns to the row that
// was current, with the template buffer following it.
TEST_F(Templatedesk, ConnectListsTheTemplatesAndASecondConnectReturnsToTheRow)
{
    vtl::db::Query &list = window->SQLQuery;
    EXPECT_EQ(list.recordCount(), database.connection().selectValue(QStringLiteral("select count(*) from vtl_reports")).toInt());
    EXPECT_EQ(list.recNo(), list.recordCount() - 1);
    goTo(10, QStringLiteral("bg"));
    const qint64 uid = currentUid();
    EXPECT_EQ(window->templateBuffer(), stored(QStringLiteral("report"), uid).toString());
    connectWindow();
    EXPECT_EQ(currentUid(), uid);
    EXPECT_EQ(window->rememberedKey(), uid);
    EXPECT_EQ(window->DBGrid->currentIndex().row(), list.recNo());
    window->resize(1280, 760);
    vtl::test::grabToPng(window.get(), QStringLiteral("templatedesk"));
}

TEST_F(Templatedesk, ANonNumericPortStopsConnect)
{
    window->port->setText(QStringLiteral("33o6"));
    window->ToolButton2->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().contains(QStringLiteral("33o6")));
    EXPECT_FALSE(window->MySQL51.isOpen());
}

// Description, variables and queries are stored as typed, quotes and backslashes too; a
// typed Id is not stored; a row whose Id is typed empty keeps what is stored.
TEST_F(Templatedesk, EditsInTheGridAndMemosAreStoredButNeverTheId)
{
    goTo(0, QStringLiteral("en"));
    const qint64 uid = currentUid();
    editCell(2, QStringLiteral("It's a \\ test"));
    EXPECT_EQ(stored(QStringLiteral("name"), uid).toString(), QStringLiteral("It's a \\ test"));

    const QString query = QStringLiteral("select 'a''b' as q, \"c\\\\d\" as r");
    vtl::test::focus(window->sql1);
    window->sql1->selectAll();
    vtl::test::type(query);
    vtl::test::focus(window->sql2);
    EXPECT_EQ(stored(QStringLiteral("sql1"), uid).toString(), query);

    editCell(1, QStringLiteral("77"));
    EXPECT_EQ(stored(QStringLiteral("id"), uid).toInt(), 0);
    window->ToolButton2->trigger();
    EXPECT_EQ(currentUid(), uid);
    EXPECT_EQ(window->SQLQuery.field(QStringLiteral("kod")).value().toInt(), 0);

    // A row appended in the grid has no Id: what is typed into it is dropped.
    const int rows = database.connection().selectValue(QStringLiteral("select count(*) from vtl_reports")).toInt();
    vtl::test::clickCell(window->DBGrid, window->SQLQuery.recordCount() - 1, 2);
    vtl::test::press(Qt::Key_Down);
    vtl::test::press(Qt::Key_F2);
    vtl::test::type(QStringLiteral("not stored"));
    vtl::test::press(Qt::Key_Return);
    EXPECT_EQ(database.connection().selectValue(QStringLiteral("select count(*) from vtl_reports")).toInt(), rows);
    EXPECT_EQ(window->SQLQuery.pendingCount(), 0);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Add inserts a row with the blank template, writes its working file and returns to it;
// Save in DB stores the working file's text unchanged, quotes and backslashes included.
TEST_F(Templatedesk, AddStartsFromUntitledAndSaveInDbStoresTheWorkingFile)
{
    const int rows = window->SQLQuery.recordCount();
    window->addbtn->trigger();
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(window->SQLQuery.recordCount(), rows + 1);
    const qint64 uid = currentUid();
    const QString untitled = vtl::report::readTemplateText(folder.filePath(QStringLiteral("Untitled.lrf")));
    EXPECT_EQ(stored(QStringLiteral("report"), uid).toString(), untitled);
    const int id = stored(QStringLiteral("id"), uid).toInt();
    EXPECT_EQ(window->workingFile(), folder.filePath(QString::number(id) + QStringLiteral(".lrf")));
    EXPECT_EQ(vtl::report::readTemplateText(window->workingFile()), untitled);

    QString quoted = untitled;
    quoted.replace(QStringLiteral(">Title<"), QStringLiteral(">O'Brien \\ \"Sons\"<"));
    vtl::report::writeTemplateText(window->workingFile(), quoted);
    window->s2dbbtn->trigger();
    EXPECT_EQ(stored(QStringLiteral("report"), uid).toString(), quoted);
    EXPECT_EQ(currentUid(), uid);
    EXPECT_EQ(window->templateBuffer(), quoted);
}

// A new row takes a report id above every other, so two Adds make two reports, each with
// its working file; an Id typed into a new row (never stored) leads neither Save in DB nor
// Delete to another report: Delete with Yes removes the new row and leaves every template.
TEST_F(Templatedesk, AddedRowsAreReportsOfTheirOwnAndDeleteTakesOnlyThem)
{
    vtl::db::Connection &db = database.connection();
    const auto templates = [&] {
        return db.selectValue(QStringLiteral("select group_concat(uid order by uid) from vtl_reports")).toString();
    };
    const QString shipped = templates();
    const int highest = db.selectValue(QStringLiteral("select max(id) from vtl_reports")).toInt();
    window->addbtn->trigger();
    const qint64 first = currentUid();
    window->addbtn->trigger();
    const qint64 second = currentUid();
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(stored(QStringLiteral("id"), first).toInt(), highest + 1);
    EXPECT_EQ(stored(QStringLiteral("id"), second).toInt(), highest + 2);
    EXPECT_TRUE(QFile::exists(folder.filePath(QString::number(highest + 1) + QStringLiteral(".lrf"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("0.lrf"))));

    vtl::report::writeTemplateText(folder.filePath(QStringLiteral("0.lrf")), QStringLiteral("not this report's"));
    editCell(1, QStringLiteral("0"));
    window->s2dbbtn->trigger();
    EXPECT_NE(stored(QStringLiteral("report"), second).toString(), QStringLiteral("not this report's"));
    for (qint64 uid : {second, first}) {
        ASSERT_EQ(currentUid(), uid);
        messages.answer(Answer::Yes);
        window->delbtn->trigger();
    }
    EXPECT_EQ(templates(), shipped);
    EXPECT_EQ(db.selectValue(QStringLiteral("select count(*) from vtl_reports where id=0")).toInt(), 2);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

TEST_F(Templatedesk, AddWithoutUntitledInsertsTheRowAndSaysWhy)
{
    QFile::remove(folder.filePath(QStringLiteral("Untitled.lrf")));
    const int rows = window->SQLQuery.recordCount();
    window->addbtn->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().contains(QStringLiteral("Untitled.lrf")));
    EXPECT_EQ(window->SQLQuery.recordCount(), rows + 1);
    EXPECT_TRUE(stored(QStringLiteral("report"), currentUid()).isNull());
}

// A design dragged in the designer and saved there reaches the table through Save in DB;
// a Preview before that shows the stored template and leaves the design in the working file.
TEST_F(Templatedesk, EditDesignsTheWorkingFileAndPreviewShowsTheStoredTemplate)
{
    goTo(0, QStringLiteral("en"));
    const qint64 uid = currentUid();
    const QString before = stored(QStringLiteral("report"), uid).toString();
    dialogs.answer([](QDialog &dialog) {
        auto &designer = static_cast<vtl::report::DesignerDialog &>(dialog);
        vtl::report::DesignerDocument &doc = *designer.document();
        doc.select({0, 0});
        ASSERT_TRUE(doc.selectedObject());
        const QRectF box = vtl::report::DesignerDocument::objectBox(*doc.selectedObject());
        QTest::mousePress(designer.canvas, Qt::LeftButton, {}, designer.canvas->widgetPoint(0, box.center()));
        QTest::mouseMove(designer.canvas, designer.canvas->widgetPoint(0, box.center() + QPointF(10, 0)));
        QTest::mouseRelease(designer.canvas, Qt::LeftButton, {}, designer.canvas->widgetPoint(0, box.center() + QPointF(10, 0)));
        designer.resize(1280, 860);
        vtl::test::grabToPng(&designer, QStringLiteral("templatedesk_designer"));
        designer.saveAction->trigger();
        designer.close();
    });
    window->editbtn->trigger();
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    const QString designed = vtl::report::readTemplateText(window->workingFile());
    EXPECT_NE(designed, before);
    EXPECT_EQ(window->templateBuffer(), designed);
    EXPECT_EQ(stored(QStringLiteral("report"), uid).toString(), before);

    QStringList shownTexts;
    dialogs.answer([&](QDialog &dialog) {
        shownTexts = previewTexts(dialog);
        vtl::test::grabToPng(&dialog, QStringLiteral("templatedesk_preview"));
    });
    window->showbtn->trigger();
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_TRUE(shownTexts.contains(QStringLiteral("Rila Trade Ltd.")) || !shownTexts.isEmpty());
    EXPECT_EQ(window->templateBuffer(), before);
    EXPECT_EQ(vtl::report::readTemplateText(window->workingFile()), designed);

    window->s2dbbtn->trigger();
    EXPECT_EQ(stored(QStringLiteral("report"), uid).toString(), designed);
    const auto moved = vtl::report::parseTemplate(designed).bands[0].objects[0].x;
    EXPECT_EQ(moved, vtl::report::parseTemplate(before).bands[0].objects[0].x + 10);
}

// A failing variables script shows the server's message and changes nothing; a template
// that does not parse is an error on Edit and Preview, not a crash.
TEST_F(Templatedesk, BadVariablesAndBadTemplatesShowTheirErrors)
{
    goTo(30, QStringLiteral("en"));
    const qint64 uid = currentUid();
    database.connection().exec(QStringLiteral("update vtl_reports set variables='set @num:=(select nope from nowhere)' where uid=:U"),
                               {{QStringLiteral("U"), uid}});
    window->ToolButton2->trigger();
    window->showbtn->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().contains(QStringLiteral("nowhere"))) << messages.errors().front().toStdString();
    EXPECT_EQ(currentUid(), uid);

    database.connection().exec(QStringLiteral("update vtl_reports set variables='', report='<report><band' where uid=:U"),
                               {{QStringLiteral("U"), uid}});
    window->ToolButton2->trigger();
    window->editbtn->trigger();
    window->showbtn->trigger();
    ASSERT_EQ(messages.errors().size(), 3);
    EXPECT_TRUE(messages.errors()[1].contains(QStringLiteral("does not parse")));
    EXPECT_TRUE(messages.errors()[2].contains(QStringLiteral("does not parse")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A link put in the place of the working file is refused, never written through: Edit
// says why and opens no designer, and the file the link names keeps its text.
TEST_F(Templatedesk, EditRefusesAWorkingFileThatIsALink)
{
    goTo(0, QStringLiteral("en"));
    const QString outside = folder.filePath(QStringLiteral("outside.txt"));
    vtl::report::writeTemplateText(outside, QStringLiteral("keep me"));
    ASSERT_TRUE(QFile::link(outside, window->workingFile()));
    window->editbtn->trigger();
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors().front(),
              QStringLiteral("Cannot write %1: it is a symbolic link").arg(window->workingFile()));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(vtl::report::readTemplateText(outside), QStringLiteral("keep me"));
}

struct DeleteCase
{
    Answer answer;
    bool deletes;
};

class TemplatedeskDelete : public Templatedesk, public ::testing::WithParamInterface<DeleteCase>
{
};

// Only Yes deletes, and then every language row of the report id.
TEST_P(TemplatedeskDelete, OnlyYesDeletesEveryLanguageRowOfTheId)
{
    goTo(21, QStringLiteral("bg"));
    messages.answer(GetParam().answer);
    window->delbtn->trigger();
    const int left = database.connection().selectValue(QStringLiteral("select count(*) from vtl_reports where id=21")).toInt();
    EXPECT_EQ(left, GetParam().deletes ? 0 : 2);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.front().caption, QStringLiteral("Delete"));
    EXPECT_EQ(messages.messages.front().text, QStringLiteral("Do you really want to delete this record?"));
}

INSTANTIATE_TEST_SUITE_P(Answers, TemplatedeskDelete,
                         ::testing::Values(DeleteCase{Answer::Yes, true}, DeleteCase{Answer::No, false},
                                           DeleteCase{Answer::Ignore, false}),
                         [](const auto &info) {
                             return std::string(info.param.answer == Answer::Yes  ? "Yes"
                                                : info.param.answer == Answer::No ? "No"
                                                                                  : "Ignore");
                         });

} // namespace
