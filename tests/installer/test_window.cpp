/*
 * Tests the installer window's translations and saves screenshots of it. The catalogue test
 * requires an entry for every translatable window text and every message in both the English and
 * Bulgarian catalogues. The Bulgarian test checks translated buttons and messages, and that the
 * window title stays untranslated. The fixture sets the program name before each test and restores
 * English with an empty name afterwards, so a loaded translation does not leak into later tests.
 */
#include "common/translation.h"
#include "installer/messages.h"
#include "tests/installer/installerfixture.h"
#include "tests/support/gui.h"

#include <QCoreApplication>
#include <QDir>

namespace installer::test {
namespace {

class Window : public InstallerTest
{
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        // The Bulgarian test expects exactly this name as the window title.
        vtl::setProgramName("Vantorel_installer");
    }
    void TearDown() override
    {
        // Two tests load Bulgarian, so English is reloaded here; without it, later tests would
        // read Bulgarian texts.
        vtl::loadtranslation("en");
        vtl::setProgramName({});
    }
};

TEST_F(Window, EveryTextHasAnEntryInEveryCatalogue)
{
    auto window = open();
    for (const char *language : {"en", "bg"}) {
        // Labels each failure with the language being checked, because both languages run in one
        // loop.
        SCOPED_TRACE(language);
        const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue("Vantorel_installer", language);
        ASSERT_TRUE(catalogue.has_value());
        for (const auto &[identifier, text] : vtl::translatableTexts(window.get())) {
            // The caption is the installer's own file name, no text of the window.
            if (identifier != "tmainform.caption") {
                EXPECT_TRUE(catalogue->contains(identifier))
                    << identifier.toStdString() << " \"" << text.toStdString() << '"';
            }
        }
        // Messages are not widgets, so translatableTexts does not reach them; they are checked
        // through allMessages instead.
        for (const Message &message : allMessages())
            EXPECT_TRUE(catalogue->contains(message.identifier)) << message.identifier;
    }
}

TEST_F(Window, BulgarianTranslatesTheWindowAndTheMessagesButNotTheCaption)
{
    ASSERT_TRUE(vtl::loadtranslation("bg"));
    putStandardSite();
    auto window = open();
    // Lets queued events be handled before the button texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->start->text(), "Изпълни");
    EXPECT_EQ(window->closebtn->text(), "Затвори");
    EXPECT_EQ(window->windowTitle(), "Vantorel_installer");
    // Answering No makes the confirmation the only recorded message, so exactly one entry is
    // expected.
    messages.answer(vtl::Answer::No);
    // Runs the timer handler directly instead of waiting for the timer to fire.
    window->Timer1Timer();
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].caption, "Инсталиране");
    // The folder path is followed by a slash before the line break.
    EXPECT_EQ(messages.messages[0].text, "Този софтуер ще бъде инсталиран в текущата папка:\n" + folder.path() +
                                             "/\nЖелаете ли да продължите?");
}

TEST_F(Window, Screenshots)
{
    // Puts an older installed sales file with its version entry next to an altered printdock file
    // on the site.
    putStandardSite();
    folder.write("sales", "old sales");
    folder.write("uupdate.ini", "[VERSION]\nsales=201031.0\n", false);
    site.tamper("printdock", "evil");
    const QString screenshots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(screenshots);

    auto window = open();
    vtl::test::showWindow(*window);
    EXPECT_TRUE(window->grab().save(screenshots + "/installer-start.png"));
    messages.answer(vtl::Answer::Yes);
    window->Timer1Timer();
    EXPECT_TRUE(window->grab().save(screenshots + "/installer-finished.png"));

    ASSERT_TRUE(vtl::loadtranslation("bg"));
    // A closed port makes the download fail, giving the unreachable screenshot in Bulgarian.
    base = QUrl(QString("http://127.0.0.1:%1/download/windows/").arg(closedPort()));
    auto unreachable = open({}, "installer");
    vtl::test::showWindow(*unreachable);
    messages.answer(vtl::Answer::Yes);
    unreachable->Timer1Timer();
    EXPECT_TRUE(unreachable->grab().save(screenshots + "/installer-unreachable-bg.png"));
}

} // namespace
} // namespace installer::test
