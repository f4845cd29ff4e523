/*
 * Tests the options dialog: the monthly chart box, the language list, the VAT field and which
 * config.ini keys Accept writes. logIn sets VAT, config and language, then logs in as
 * administrator. open plays the user inside the dialog reached from the Settings menu. config
 * reads a key through vtl::IniFile, and listItems and vat read the main window's dynamic menu and
 * the stored VAT. Accept stores the box and the language and applies them at once, while VAT is
 * stored as soon as its editing ends.
 */
#include "common/inifile.h"
#include "common/translation.h"
#include "common/version.h"
#include "main/forms.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/toptionsform.h"
#include "main/tparolaform.h"
#include "main/tsaleschart.h"
#include "main/twizardform.h"
#include "tests/main/programfixture.h"
#include "tests/settings/retype.h"

#include <ostream>

namespace vantorel::test {
namespace {

class OptionsTest : public ProgramTest
{
protected:
    void logIn(const QString &extraConfig = {}, const QString &language = "en")
    {
        // VAT is reset to 20 so every test starts from the field showing "20.00".
        db().exec("update vtl_company set vat=20");
        writeConfig(extraConfig, language);
        start();
        login("Administrator", "");
        ASSERT_EQ(userid, 0);
    }

    /// Opens the dialog from the Settings menu and plays the user.
    void open(const std::function<void()> &play)
    {
        dialogs.answer([&](QDialog &) { play(); });
        MainForm->OptionsMenu->trigger();
    }

    QString config(const QString &section, const QString &key) const
    {
        // "<absent>" tells a missing key apart from an empty value; in the KeyAbsent case it is
        // the stored text that Close must keep.
        return vtl::IniFile(path("config.ini")).read(section, key, "<absent>");
    }

    static QStringList listItems()
    {
        QStringList names;
        // The first action of the menu is skipped and the texts of the rest are collected, so the
        // English and Bulgarian lists cover the same entries.
        for (const QAction *item : MainForm->Nomenklaturipopup->actions().mid(1))
            names.append(item->text());
        return names;
    }

    static QString vat() { return db().selectValue("select vat from vtl_company").toString(); }
};

struct ChartCase
{
    const char *name;
    const char *extraConfig;
    bool shown;
};

void PrintTo(const ChartCase &c, std::ostream *out)
{
    *out << c.name;
}

class ChartSwitch : public OptionsTest, public ::testing::WithParamInterface<ChartCase>
{
protected:
    /// Clicks the box on its indicator.
    static void tick(QCheckBox *box) { vtl::test::click(box, QPoint(8, box->height() / 2)); }
};

// The box shows what the main window does; toggling it and closing changes nothing,
// Accept stores it and the chart follows when the dialog closes.
TEST_P(ChartSwitch, BoxShowsTheStoredStateAndOnlyAcceptChangesIt)
{
    const ChartCase &c = GetParam();
    logIn(c.extraConfig);
    // The stored value may be "<absent>"; Close must leave it exactly so.
    const QString stored = config("OPTIONS", "monthly");
    ASSERT_EQ(MainForm->grafika->isVisible(), c.shown);
    open([&] {
        EXPECT_EQ(OptionsForm->CBMonthly->isChecked(), c.shown);
        tick(OptionsForm->CBMonthly);
        vtl::test::click(OptionsForm->CloseBtn);
    });
    EXPECT_EQ(MainForm->grafika->isVisible(), c.shown) << "Close changes nothing";
    EXPECT_EQ(config("OPTIONS", "monthly"), stored);

    open([&] {
        EXPECT_EQ(OptionsForm->CBMonthly->isChecked(), c.shown) << "the box shows the stored state again";
        tick(OptionsForm->CBMonthly);
        vtl::test::click(OptionsForm->AcceptBtn);
        // Accept leaves the dialog open, so Close follows to end it, and the chart follows when
        // the dialog closes.
        vtl::test::click(OptionsForm->CloseBtn);
    });
    // A shown chart ticked off stores "0"; a hidden one ticked on stores "1".
    EXPECT_EQ(config("OPTIONS", "monthly"), c.shown ? "0" : "1");
    EXPECT_EQ(MainForm->grafika->isVisible(), !c.shown);
    open([&] { EXPECT_EQ(OptionsForm->CBMonthly->isChecked(), !c.shown); });
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Settings, ChartSwitch,
                         ::testing::Values(ChartCase{"KeyAbsent", "", true},
                                           ChartCase{"Shown", "[OPTIONS]\nmonthly=1\n", true},
                                           ChartCase{"Hidden", "[OPTIONS]\nmonthly=0\n", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Bulgarian and back: every open window, the dynamic menus (rebuilt, not added to)
// and the stored language follow at once; the chart's texts stay English.
TEST_F(OptionsTest, AcceptSwitchesEveryWindowAndTheMenusAndBack)
{
    logIn("[OPTIONS]\nmonthly=1\n");
    const QStringList english = listItems();
    ASSERT_TRUE(english.contains("Counterparties"));
    open([&] {
        EXPECT_TRUE(OptionsForm->CBMonthly->isChecked());
        // Index 1 stores "bg" and index 0 stores "en".
        OptionsForm->Language->setCurrentIndex(1);
        vtl::test::click(OptionsForm->AcceptBtn);
        EXPECT_TRUE(OptionsForm->isVisible()) << "Accept leaves the dialog open";
        EXPECT_EQ(OptionsForm->Language->currentIndex(), 1) << "the list keeps its entry";
    });
    EXPECT_EQ(config("GENERAL", "language"), "bg");
    EXPECT_EQ(config("OPTIONS", "monthly"), "1");
    EXPECT_EQ(lang, "bg");
    EXPECT_EQ(qgetenv("LANG"), "bg");
    EXPECT_EQ(MainForm->fakturaMenu->text(), "Фактура");
    EXPECT_EQ(MainForm->windowTitle(), "Vantorel " + vtl::getversionstring()) << "the caption keeps its version";
    EXPECT_EQ(LoginForm->windowTitle(), "Вход");
    EXPECT_NE(ParolaForm->AcceptBtn->text(), "Accept");
    EXPECT_NE(OptionsForm->CBMonthly->text(), "Monthly Sales");
    const QStringList bulgarian = listItems();
    // Equal sizes prove the menu was rebuilt rather than added to.
    EXPECT_EQ(bulgarian.size(), english.size());
    EXPECT_TRUE(bulgarian.contains("Контрагенти"));
    MainForm->grafika->grafikaClick();
    // Even under Bulgarian the chart's title stays English.
    EXPECT_EQ(MainForm->grafika->title(), "Compared to 3 months back");

    open([&] {
        OptionsForm->Language->setCurrentIndex(0);
        vtl::test::click(OptionsForm->AcceptBtn);
    });
    EXPECT_EQ(config("GENERAL", "language"), "en");
    EXPECT_EQ(lang, "en");
    EXPECT_EQ(MainForm->fakturaMenu->text(), "Invoice");
    EXPECT_EQ(MainForm->windowTitle(), "Vantorel " + vtl::getversionstring());
    EXPECT_EQ(ParolaForm->AcceptBtn->text(), "Accept");
    EXPECT_EQ(listItems(), english);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(OptionsTest, AnotherLanguageStoredAsBgIsShownAsBulgarian)
{
    // A stored language other than en or bg still selects index 1.
    logIn({}, "fr");
    open([&] { EXPECT_EQ(OptionsForm->Language->currentIndex(), 1); });
}

// Accept must not switch back to the language the dialog read at its creation.
TEST_F(OptionsTest, ShowsTheLanguageChosenMeanwhileInTheWizard)
{
    logIn();
    dialogs.answer([&](QDialog &) {
        WizardForm->Language->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand,
        // as a user's choice would emit it.
        emit WizardForm->Language->activated(1);
    });
    MainForm->WizardMenu->trigger();
    open([&] {
        EXPECT_EQ(OptionsForm->Language->currentIndex(), 1);
        vtl::test::click(OptionsForm->AcceptBtn);
    });
    EXPECT_EQ(config("GENERAL", "language"), "bg");
    EXPECT_EQ(MainForm->fakturaMenu->text(), "Фактура");
}

TEST_F(OptionsTest, VatIsStoredWhenItsEditingEndsWithoutAccept)
{
    logIn();
    open([&] {
        EXPECT_EQ(OptionsForm->DBEdit1->text(), "20.00");
        // "9.5" reads back with two decimals, "9.50".
        retype(OptionsForm->DBEdit1, "9.5");
        vtl::test::press(Qt::Key_Return);
        EXPECT_EQ(vat(), "9.50");
        vtl::test::click(OptionsForm->CloseBtn);
    });
    EXPECT_EQ(vat(), "9.50");
    // The value changes between openings to show that the field is reread each time.
    db().exec("update vtl_company set vat=11");
    open([&] { EXPECT_EQ(OptionsForm->DBEdit1->text(), "11.00") << "reread at every opening"; });
    EXPECT_TRUE(messages.messages.isEmpty());
}

struct RefusedVat
{
    const char *name;
    const char *typed;
};

class VatRefused : public OptionsTest, public ::testing::WithParamInterface<RefusedVat>
{};

TEST_P(VatRefused, ShowsAMessageAndStoresNothing)
{
    logIn();
    open([&] {
        retype(OptionsForm->DBEdit1, GetParam().typed);
        vtl::test::press(Qt::Key_Return);
    });
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].kind, vtl::Message::Kind::Error);
    EXPECT_FALSE(messages.messages[0].text.isEmpty());
    EXPECT_EQ(vat(), "20.00");
}

INSTANTIATE_TEST_SUITE_P(Settings, VatRefused,
                         ::testing::Values(RefusedVat{"NotANumber", "abc"}, RefusedVat{"CommaDecimal", "9,5"},
                                           RefusedVat{"TooLargeForTheColumn", "123456"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Another dialog writing meanwhile keeps its key.
TEST_F(OptionsTest, AcceptWritesOnlyItsOwnKeys)
{
    logIn();
    open([&] {
        // These writes go through a separate IniFile while the dialog is open; Accept must not
        // overwrite them with what it read at creation.
        vtl::IniFile(path("config.ini")).write("Wizard", "Show", "0");
        vtl::IniFile(path("config.ini")).write("SERVER", "eIP", "written meanwhile");
        vtl::test::click(OptionsForm->AcceptBtn);
    });
    EXPECT_EQ(config("Wizard", "Show"), "0");
    EXPECT_EQ(config("SERVER", "eIP"), "written meanwhile");
}

} // namespace
} // namespace vantorel::test
