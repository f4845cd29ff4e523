#include "common/translation.h"
#include "tests/lists/listdeskfixture.h"

#include <QFile>

namespace lists::test {
namespace {

class Catalogues : public ListdeskTest, public ::testing::WithParamInterface<const char *>
{
protected:
    /// Every translatable text of listdesk's windows, created as the program creates them
    /// after installing the catalogue. The caption and the grid titles come from the list
    /// definition, so the window is opened for a list that does not exist.
    QList<QPair<QString, QString>> textsOf(const QString &lang)
    {
        auto window = open(999, lang);
        window->SearchForm->ensurePolished(); // translated as it is when first shown
        return vtl::translatableTexts(window.get()) + vtl::translatableTexts(window->SearchForm.get());
    }
};

TEST_P(Catalogues, EveryTextOfEveryWindowIsTranslated)
{
    const QString lang = QString::fromLatin1(GetParam());
    const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue("listdesk", lang);
    ASSERT_TRUE(catalogue);
    const auto texts = textsOf(lang);
    ASSERT_GT(texts.size(), 5);
    for (const auto &[identifier, text] : texts) {
        EXPECT_TRUE(catalogue->contains(identifier)) << identifier.toStdString() << " \"" << text.toStdString() << '"';
        EXPECT_EQ(text.toStdString(), catalogue->translate(identifier, {}).value_or(QString()).toStdString())
            << identifier.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Listdesk, Catalogues, ::testing::Values("en", "bg", "fr"),
                         [](const auto &info) { return std::string(info.param); });

// The pick dialog reads as the dialogs' own catalogue fragment of listdesk gives it.
TEST_F(ListdeskTest, PickDialogTextsFollowTheDialogsFragment)
{
    for (const QString lang : {"en", "bg", "fr"}) {
        auto window = open(100, lang);
        window->SearchForm->ensurePolished();
        QFile file(qEnvironmentVariable("VTL_SOURCE_DIR") + QStringLiteral("/translations/dialogs/listdesk.%1.po").arg(lang));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const std::optional<vtl::Catalogue> fragment = vtl::Catalogue::parse(file.readAll());
        ASSERT_TRUE(fragment);
        for (const auto &[identifier, text] : vtl::translatableTexts(window->SearchForm.get()))
            EXPECT_EQ(text.toStdString(), fragment->translate(identifier, {}).value_or(QString()).toStdString())
                << lang.toStdString() << ": " << identifier.toStdString();
        if (lang == u"bg") {
            EXPECT_EQ(window->SearchForm->windowTitle().toStdString(), "Search") << "the same in Bulgarian";
            EXPECT_EQ(window->SearchForm->ToolButton1->text().toStdString(), "Потвърди");
        }
    }
}

} // namespace
} // namespace lists::test
