/*
 * Tests the translation of window texts through catalogues embedded per program and language. Demo
 * windows expose texts under identifiers made of the lower-cased class name, object name and
 * property, such as "tmainform.fakturamenu.hint". A component can add its own texts through
 * vtl::Translatable. The fixture loads English and opens a main window. The tests then load other
 * languages and check the listed texts, LANG, windows created later, Qt's own look-ups and the
 * toolkit's own dialog texts. Resource-name and embedded-catalogue tests pin down how a program's
 * catalogue is found.
 */
#include "common/translatable.h"
#include "common/translation.h"
#include "common/seams/filedialogs.h"
#include "common/seams/messageboxes.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace demo {

// A component with texts beyond its caption, as the data-aware grid has.
class Grid : public QWidget, public vtl::Translatable
{
public:
    // Column titles the grid exposes for translation in addition to its caption.
    QStringList titles{"Name", "Id"};

    // Each title is listed under "columns[i].title.caption" with its position i, so a catalogue
    // entry can address a single column.
    QList<QPair<QString, QString>> translatableTexts() const override
    {
        QList<QPair<QString, QString>> texts;
        for (int i = 0; i < titles.size(); ++i)
            texts.append({QStringLiteral("columns[%1].title.caption").arg(i), titles[i]});
        return texts;
    }

    // The index is taken from between the brackets: "columns[1].title.caption" is first cut at ']'
    // into "columns[1", then after '[' into "1", so title 1 receives the text.
    void setTranslatableText(const QString &property, const QString &text) override
    {
        titles[property.section(']', 0, 0).section('[', 1).toInt()] = text;
    }
};

// Only the English title is set here. The Bulgarian "Вход" expected later comes from the
// catalogue.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr)
        : QDialog(parent)
    {
        setWindowTitle("Log in");
    }
};

// The object names are mixed case on purpose. The expected identifiers are their lower-cased
// forms. The untipped action, the empty label, the tab page and the grid columns each show a
// different way a text is listed or left out.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    TMainForm()
    {
        setWindowTitle("Vantorel");
        QMenu *sales = menuBar()->addMenu("Sales");
        sales->setObjectName("SalesMenu");
        auto *invoice = new QAction("Invoice", this);
        invoice->setObjectName("fakturaMenu");
        invoice->setToolTip("New invoice");
        sales->addAction(invoice);
        auto *untipped = new QAction("&Protocol...", this);
        untipped->setObjectName("ProtocolMenu");
        sales->addAction(untipped);

        auto *central = new QWidget(this);
        auto *layout = new QVBoxLayout(central);
        auto add = [layout](QWidget *widget, const char *name) {
            widget->setObjectName(name);
            layout->addWidget(widget);
        };
        auto *close = new QPushButton("Exit");
        close->setToolTip("End the program");
        add(close, "Closebtn");
        add(new QLabel("Wrong password!"), "wrong_pass");
        add(new QGroupBox("Options"), "box");
        add(new QCheckBox("Remember it"), "remember");
        add(new QLabel("Fuzzy text"), "fuzzy");
        add(new QLabel("Untranslated"), "untranslated");
        add(new QLabel(""), "empty");
        auto *pages = new QTabWidget;
        auto *page = new QWidget;
        page->setObjectName("TabSheet1");
        pages->addTab(page, "General");
        add(pages, "pages");
        add(grid = new Grid, "DBGrid1");
        setCentralWidget(central);
    }

    // Kept so tests can read the grid's titles after a catalogue is applied.
    Grid *grid;
};

} // namespace demo

namespace {

using Texts = QMap<QString, QString>;

// A map makes the comparison independent of listing order. A repeated identifier keeps its last
// text.
Texts textsOf(const QWidget *window)
{
    Texts texts;
    for (const auto &[identifier, text] : vtl::translatableTexts(window))
        texts.insert(identifier, text);
    return texts;
}

// The window's own title has no object part. The action without a tooltip and the empty label have
// no entries.
const Texts english{
    {"tmainform.caption", "Vantorel"},
    {"tmainform.salesmenu.caption", "Sales"},
    {"tmainform.fakturamenu.caption", "Invoice"},
    {"tmainform.fakturamenu.hint", "New invoice"},
    {"tmainform.protocolmenu.caption", "&Protocol..."},
    {"tmainform.closebtn.caption", "Exit"},
    {"tmainform.closebtn.hint", "End the program"},
    {"tmainform.wrong_pass.caption", "Wrong password!"},
    {"tmainform.box.caption", "Options"},
    {"tmainform.remember.caption", "Remember it"},
    {"tmainform.fuzzy.caption", "Fuzzy text"},
    {"tmainform.untranslated.caption", "Untranslated"},
    {"tmainform.tabsheet1.caption", "General"},
    {"tmainform.dbgrid1.columns[0].title.caption", "Name"},
    {"tmainform.dbgrid1.columns[1].title.caption", "Id"}};

// Entries equal to the English ones are texts the Bulgarian catalogue leaves unchanged.
const Texts bulgarian{
    {"tmainform.caption", "Вантрел"},
    {"tmainform.salesmenu.caption", "Продажби"},
    {"tmainform.fakturamenu.caption", "Фактура"},
    {"tmainform.fakturamenu.hint", "Нова фактура"},
    {"tmainform.protocolmenu.caption", "&Protocol..."},
    {"tmainform.closebtn.caption", "Изход"},
    {"tmainform.closebtn.hint", "Край на програмата"},
    {"tmainform.wrong_pass.caption", "Грешна парола!"},
    {"tmainform.box.caption", "Настройки"},
    {"tmainform.remember.caption", "Запомни"},
    {"tmainform.fuzzy.caption", "Fuzzy text"},
    {"tmainform.untranslated.caption", "Untranslated"},
    {"tmainform.tabsheet1.caption", "Общи"},
    {"tmainform.dbgrid1.columns[0].title.caption", "Наименование"},
    {"tmainform.dbgrid1.columns[1].title.caption", "Код"}};

class Translation : public ::testing::Test
{
protected:
    // English is loaded before each test, so every test starts from the same catalogue. LANG is
    // then set to C so a test can see that loading changes it. The window is created only after
    // English is loaded.
    void SetUp() override
    {
        vtl::setProgramName("demo");
        ASSERT_TRUE(vtl::loadtranslation("en"));
        qputenv("LANG", "C");
        form = std::make_unique<demo::TMainForm>();
    }
    // Clearing the program name keeps it from leaking into tests outside this fixture.
    void TearDown() override { vtl::setProgramName(QString()); }

    std::unique_ptr<demo::TMainForm> form;
};

TEST_F(Translation, ListsEveryTextOfAWindowByIdentifier)
{
    EXPECT_EQ(textsOf(form.get()), english);
}

TEST_F(Translation, AppliesTheCatalogueToOpenWindowsAndSetsLang)
{
    // Loading applies the catalogue to the window already open, including the tab text and the
    // grid's titles, and sets LANG to the language code.
    EXPECT_TRUE(vtl::loadtranslation("bg"));
    EXPECT_EQ(textsOf(form.get()), bulgarian);
    EXPECT_EQ(form->findChild<QTabWidget *>("pages")->tabText(0), "Общи");
    EXPECT_EQ(form->grid->titles, QStringList({"Наименование", "Код"}));
    EXPECT_EQ(qgetenv("LANG"), "bg");
}

TEST_F(Translation, LoadingEnglishBringsTheEnglishTextsBack)
{
    ASSERT_TRUE(vtl::loadtranslation("bg"));
    EXPECT_TRUE(vtl::loadtranslation("en"));
    EXPECT_EQ(textsOf(form.get()), english);
    EXPECT_EQ(qgetenv("LANG"), "en");
}

// A language with no catalogue, a program whose catalogue does not parse, and a program or empty
// name with none all return false. Each leaves the Bulgarian texts and LANG in place.
TEST_F(Translation, AMissingCatalogueChangesNothing)
{
    ASSERT_TRUE(vtl::loadtranslation("bg"));
    for (const char *lang : {"fr", "", "b"})
        EXPECT_FALSE(vtl::loadtranslation(lang)) << lang;
    vtl::setProgramName("broken");
    EXPECT_FALSE(vtl::loadtranslation("bg")) << "a catalogue that does not parse";
    vtl::setProgramName("renamed");
    EXPECT_FALSE(vtl::loadtranslation("en"));
    vtl::setProgramName(QString());
    EXPECT_FALSE(vtl::loadtranslation("en")) << "the test binary itself carries none";
    EXPECT_EQ(textsOf(form.get()), bulgarian);
    EXPECT_EQ(qgetenv("LANG"), "bg");
    // The catalogue installed before stays installed.
    demo::TLoginForm later;
    later.show();
    EXPECT_EQ(later.windowTitle(), "Вход");
}

// A dialog with the main window as parent is still translated as a window of its own. A hidden one
// gets its texts once posted events are delivered, without being shown.
TEST_F(Translation, WindowsCreatedLaterAreTranslated)
{
    ASSERT_TRUE(vtl::loadtranslation("bg"));
    demo::TLoginForm shown(form.get());
    shown.show();
    EXPECT_EQ(shown.windowTitle(), "Вход");
    EXPECT_FALSE(textsOf(form.get()).contains("tloginform.caption")) << "a dialog is a window of its own";
    demo::TLoginForm hidden;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(hidden.windowTitle(), "Вход");
    demo::TMainForm second;
    second.show();
    EXPECT_EQ(textsOf(&second), bulgarian);
}

TEST_F(Translation, FindsTheCatalogueByTheProgramFileName)
{
    // A full path with upper-case letters and a .EXE ending, and an upper-case language code,
    // still find the demo program's Bulgarian catalogue.
    vtl::setProgramName("/opt/vantorel/Demo.EXE");
    EXPECT_TRUE(vtl::loadtranslation("BG"));
    EXPECT_EQ(form->windowTitle(), "Вантрел");
}

TEST_F(Translation, AnswersQtsOwnLookUps)
{
    ASSERT_TRUE(vtl::loadtranslation("bg"));
    // With no disambiguation the look-up goes by context and source text. The third argument is an
    // identifier and is used to find the text. An unknown text comes back unchanged.
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "Invoice"), "Фактура");
    EXPECT_EQ(QCoreApplication::translate("TLoginForm", "Name", "tloginform.name_lbl.caption"), "Потребител");
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "No such text"), "No such text");
}

// What the toolkit shows of its own follows the language: the buttons of a question, the
// title of a file dialog, the names of a calendar's months; and English again after "en".
TEST_F(Translation, QtsOwnTextsFollowTheLanguage)
{
    struct Shown
    {
        QStringList buttons;
        QString fileDialogTitle;
        QString month;
    };
    // A zero-delay timer runs only once the modal dialog's event loop is running, so it can read
    // the open dialog and then close it. Clicking No must make confirm return No, and rejecting
    // the file dialog must return an empty name.
    const auto show = [] {
        Shown shown;
        QTimer::singleShot(0, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ignore})
                shown.buttons.append(box->button(button)->text());
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(vtl::confirm("Delete", "Are you sure?"), vtl::Answer::No);
        QTimer::singleShot(0, [&shown] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(qobject_cast<QFileDialog *>(dialog));
            shown.fileDialogTitle = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        });
        EXPECT_EQ(vtl::chooseFile({.mode = vtl::FileRequest::Mode::Save}), QString());
        QCalendarWidget calendar;
        calendar.setFirstDayOfWeek(Qt::Monday);
        calendar.show();
        // Qt numbers months from 1, so 3 is March.
        shown.month = calendar.locale().standaloneMonthName(3);
        EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday) << "the calendar's own first day stays";
        return shown;
    };
    ASSERT_TRUE(vtl::loadtranslation("bg"));
    const Shown bulgarian = show();
    EXPECT_EQ(bulgarian.buttons, QStringList({"&Да", "&Не", "Пренебрегване"}));
    EXPECT_EQ(bulgarian.fileDialogTitle, "Запазване като");
    EXPECT_EQ(bulgarian.month, "март");
    ASSERT_TRUE(vtl::loadtranslation("en"));
    const Shown english = show();
    EXPECT_EQ(english.buttons, QStringList({"&Yes", "&No", "Ignore"}));
    EXPECT_EQ(english.fileDialogTitle, "Save As");
    EXPECT_EQ(english.month, "March");
}

// The expected resource name drops the folder and one trailing ".exe" in any case, upper-cases the
// rest, and appends a dot and the language. For example, "orders.exe.exe" with "fr" gives
// "ORDERS.EXE.FR", and an empty language leaves a trailing dot.
struct ResourceCase { const char *programFile; const char *lang; const char *resource; };

class CatalogueResourceName : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(CatalogueResourceName, IsTheProgramFileInUpperCaseWithoutExe)
{
    EXPECT_EQ(vtl::catalogueResourceName(GetParam().programFile, GetParam().lang).toStdString(),
              GetParam().resource);
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueResourceName, ::testing::Values(
    ResourceCase{"sales.exe", "bg", "SALES.BG"},
    ResourceCase{"C:/Vantorel/Vantorel.EXE", "en", "VANTOREL.EN"},
    ResourceCase{"/opt/vantorel/sales", "bg", "SALES.BG"},
    ResourceCase{"orders.exe.exe", "fr", "ORDERS.EXE.FR"},
    ResourceCase{"sales", "", "SALES."}));

TEST(EmbeddedCatalogue, ChecksIdentifiersOfAProgramsCatalogue)
{
    // An empty optional means no catalogue. contains checks whether the catalogue holds an
    // identifier, not whether a window would show a changed text.
    const std::optional<vtl::Catalogue> bg = vtl::embeddedCatalogue("demo", "bg");
    ASSERT_TRUE(bg);
    EXPECT_TRUE(bg->contains("tmainform.fakturamenu.caption"));
    EXPECT_FALSE(bg->contains("tmainform.remember.caption"));
    EXPECT_FALSE(vtl::embeddedCatalogue("demo", "fr"));
    EXPECT_FALSE(vtl::embeddedCatalogue("broken", "bg"));
}

} // namespace

#include "test_translation.moc"
