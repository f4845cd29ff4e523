/*
 * Checks the program's windows against the translation catalogues embedded in the program. For
 * English and Bulgarian, every translatable text of every window must have a catalogue entry, and
 * Bulgarian must translate every text except the few that read the same in both languages. The
 * last test starts the program in Bulgarian and switches back to English with
 * vtl::loadtranslation, so windows that already exist must follow the switch. The CatalogueTest
 * fixture adds the backup's account dialog to the program's own windows and creates it on first
 * use.
 */
#include "common/translation.h"
#include "main/forms.h"
#include "main/taboutform.h"
#include "main/tbackupform.h"
#include "main/tcompanyform.h"
#include "main/tconnectionform.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/toptionsform.h"
#include "main/tparolaform.h"
#include "main/tsupportform.h"
#include "main/twizardform.h"
#include "tests/main/programfixture.h"

namespace vantorel::test {
namespace {

class CatalogueTest : public ProgramTest
{
protected:
    /// The program's windows and the backup's account dialog, made when asked for.
    QList<QWidget *> windows()
    {
        // The dialog is created only on the first call and kept in the member, so later calls in
        // the same test return the same instance.
        if (!backupForm)
            backupForm = std::make_unique<TBackupForm>();
        return {LoginForm,   AboutForm,   MainForm,   ParolaForm,       CompanyForm,
                ConnectionForm, OptionsForm, SupportForm, WizardForm, backupForm.get()};
    }

    void TearDown() override
    {
        // The dialog is destroyed here, before the base fixture's teardown runs.
        backupForm.reset();
        ProgramTest::TearDown();
    }

    std::unique_ptr<TBackupForm> backupForm;
};

TEST_F(CatalogueTest, EveryTextOfEveryWindowHasAnEntryInEveryCatalogue)
{
    writeConfig();
    start();
    for (const char *language : {"en", "bg"}) {
        SCOPED_TRACE(language);
        // The catalogue must be embedded for each language; ASSERT stops this test at once if one
        // is absent, rather than reading an empty optional.
        const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue("Vantorel", language);
        ASSERT_TRUE(catalogue.has_value());
        for (const QWidget *window : windows()) {
            const auto texts = vtl::translatableTexts(window);
            // A window with no translatable texts at all would pass the loop below without
            // checking anything, so an empty list fails by itself.
            EXPECT_FALSE(texts.isEmpty()) << window->metaObject()->className();
            for (const auto &[identifier, text] : texts)
                EXPECT_TRUE(catalogue->contains(identifier)) << identifier.toStdString() << " \"" << text.toStdString() << '"';
        }
    }
}

// The Bulgarian catalogue translates every text of the windows; English stays only where
// the text is the same in both languages (the program's name, bank codes).
TEST_F(CatalogueTest, BulgarianLeavesNoTextEnglish)
{
    // These identifiers are skipped because their Bulgarian text equals the English one, so
    // comparing translation with source would wrongly fail.
    const QStringList sameInBoth{"tmainform.caption", "taboutform.label1.caption", "tcompanyform.label6.caption",
                                 "tcompanyform.label7.caption"};
    writeConfig();
    start();
    const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue("Vantorel", "bg");
    ASSERT_TRUE(catalogue.has_value());
    for (const QWidget *window : windows()) {
        for (const auto &[identifier, text] : vtl::translatableTexts(window)) {
            if (!sameInBoth.contains(identifier))
                EXPECT_NE(catalogue->translate(identifier, text), text) << identifier.toStdString();
        }
    }
}

TEST_F(CatalogueTest, BulgarianAtStartAndBackToEnglish)
{
    writeConfig({}, "bg");
    start();
    EXPECT_EQ(lang, "bg");
    EXPECT_EQ(LoginForm->windowTitle(), "Вход");
    EXPECT_EQ(MainForm->fakturaMenu->text(), "Фактура");
    EXPECT_EQ(MainForm->prodagbibtn->text(), "&Продажби");
    EXPECT_EQ(WizardForm->ShowW_cb->text(), "Показвай съветника при следващо стартиране") << "created after the catalogue";
    // WizardForm was already created before this switch, so its checkbox text shows that existing
    // windows are retranslated.
    ASSERT_TRUE(vtl::loadtranslation("en"));
    EXPECT_EQ(LoginForm->windowTitle(), "Log in");
    EXPECT_EQ(MainForm->fakturaMenu->text(), "Invoice");
    EXPECT_EQ(WizardForm->ShowW_cb->text(), "Show this wizard on next start");
}

} // namespace
} // namespace vantorel::test
