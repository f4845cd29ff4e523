/*
 * Checks the reportdesk texts through the shared ReportdeskTest fixture. Every translatable text
 * of the main window and its Form2 and Form3 must have an entry in the embedded English and
 * Bulgarian catalogues, and English must give each text unchanged. A Bulgarian start must show the
 * listed captions.
 */
#include "tests/reports/reportdeskfixture.h"

#include "common/translation.h"
#include "reports/reportdesk/tform2.h"
#include "reports/reportdesk/tform3.h"

namespace reportdesk::test {
namespace {

using CatalogueTest = ReportdeskTest;

// Every translatable text of the three windows has an entry in both catalogues.
TEST_F(CatalogueTest, EveryTextOfEveryWindowHasAnEntry)
{
    auto window = open(QStringLiteral("777"));
    // Identifier and shown-text pairs from the main window and both dialogs, gathered into one
    // list.
    const QList<QPair<QString, QString>> texts = vtl::translatableTexts(window.get()) +
                                                 vtl::translatableTexts(window->Form2.get()) +
                                                 vtl::translatableTexts(window->Form3.get());
    // More than 40 pairs, so a collection that found almost nothing fails here rather than passing
    // an empty loop.
    ASSERT_GT(texts.size(), 40);
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
        const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue(QStringLiteral("reportdesk"), lang);
        ASSERT_TRUE(catalogue) << lang.toStdString();
        for (const auto &[identifier, text] : texts) {
            EXPECT_TRUE(catalogue->contains(identifier))
                << lang.toStdString() << ": " << identifier.toStdString() << " \"" << text.toStdString() << '"';
            // The caption gets the version at start-up, after the catalogue.
            if (lang == QLatin1String("en") && identifier != QLatin1String("tform1.caption")) {
                // A missing English translation becomes an empty string and so fails the
                // comparison.
                EXPECT_EQ(catalogue->translate(identifier, text).value_or(QString()), text) << identifier.toStdString();
            }
        }
    }
}

// Texts the Bulgarian catalogue must give as they stand; the dialogs' buttons stay English.
TEST_F(CatalogueTest, BulgarianWindows)
{
    // Started in Bulgarian, so every caption below must come from the Bulgarian catalogue.
    auto window = open(QStringLiteral("401"), QStringLiteral("bg"));
    EXPECT_EQ(window->GroupBox1->title(), QStringLiteral("Период"));
    EXPECT_EQ(window->opt->text(), QStringLiteral("Включи оптимизация"));
    EXPECT_EQ(window->printbtn->text(), QStringLiteral("Принтирай"));
    EXPECT_EQ(window->StringGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("Наименование"));
    window->Form3->ensurePolished();
    EXPECT_EQ(window->Form3->windowTitle(), QStringLiteral("Избор от номенклатура"));
    EXPECT_EQ(window->Form3->GroupBox1->title(), QStringLiteral("Търсене"));
    EXPECT_EQ(window->Form3->ToolButton1->text(), QStringLiteral("Select"));
    EXPECT_EQ(window->Form3->DBGrid1->column(2).title, QStringLiteral("Избрано"));
}

} // namespace
} // namespace reportdesk::test
