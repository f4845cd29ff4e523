/*
 * Checks the modules' translation catalogues against their windows. Every translatable text of
 * each module window and of its search and document dialogs must have an entry in the embedded en
 * and bg catalogues. The dialogs' texts must translate the same through the embedded catalogue as
 * through the per-program .po fragment read from VTL_SOURCE_DIR. A table of fixed identifiers must
 * translate to the given texts. Windows are opened as clerk5 through DocumentTest, and
 * everyVariant lists the starts the first two tests walk through.
 */
#include "tests/documents/documentfixture.h"

#include "common/translation.h"

#include <QFile>

namespace documents::test {
namespace {

class Catalogues : public DocumentTest
{
protected:
    /// Every translatable text of the module's window and of its two dialogs.
    QList<QPair<QString, QString>> textsOf(const Start &start)
    {
        // Opening the window installs its program's catalogue; the window is destroyed on return,
        // after its texts are collected.
        auto window = open(start, clerk5);
        return vtl::translatableTexts(window.get()) + vtl::translatableTexts(window->SearchForm.get()) +
               vtl::translatableTexts(window->DokumentiForm.get());
    }
};

// Seven starts over five programs: sales appears as a plain sale, a type 2 proforma and wastage,
// so its catalogues are checked three times.
const QList<Start> everyVariant{receiptStart(),       receiptfixStart(),    salesStart(0),   proformaStart(2),
                                wastageStart(),       salesfixStart(1),     protocolStart()};

TEST_F(Catalogues, EveryTextOfEveryWindowHasAnEntry)
{
    for (const Start &start : everyVariant) {
        const QList<QPair<QString, QString>> texts = textsOf(start);
        // An empty list would let the loops below pass without checking anything.
        ASSERT_FALSE(texts.isEmpty());
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
            const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue(start.program, lang);
            // A missing catalogue for either language stops the test, naming program and language.
            ASSERT_TRUE(catalogue) << start.program.toStdString() << '.' << lang.toStdString();
            for (const auto &[identifier, text] : texts) {
                EXPECT_TRUE(catalogue->contains(identifier))
                    << start.program.toStdString() << '.' << lang.toStdString() << ": " << identifier.toStdString()
                    << " \"" << text.toStdString() << '"';
            }
        }
    }
}

// The dialogs' texts read as the dialogs' own catalogue fragments give them.
TEST_F(Catalogues, DialogTextsFollowTheDialogsFragments)
{
    for (const Start &start : everyVariant) {
        auto window = open(start, clerk5);
        const auto texts =
            vtl::translatableTexts(window->SearchForm.get()) + vtl::translatableTexts(window->DokumentiForm.get());
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
            // An example path is $VTL_SOURCE_DIR/translations/dialogs/sales.bg.po; an unset
            // variable leaves a path that starts at /translations.
            QFile file(qEnvironmentVariable("VTL_SOURCE_DIR") +
                       QStringLiteral("/translations/dialogs/%1.%2.po").arg(start.program, lang));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const std::optional<vtl::Catalogue> fragment = vtl::Catalogue::parse(file.readAll());
            const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue(start.program, lang);
            ASSERT_TRUE(fragment && catalogue);
            for (const auto &[identifier, text] : texts) {
                // Both catalogues get the same identifier and text, so the check compares what
                // each returns for that pair.
                EXPECT_EQ(catalogue->translate(identifier, text), fragment->translate(identifier, text))
                    << start.program.toStdString() << '.' << lang.toStdString() << ": " << identifier.toStdString();
            }
        }
    }
}

// A null language text means that language is not checked for the identifier.
struct Quoted
{
    const char *program;
    const char *identifier;
    const char *en;
    const char *bg;
};

// The texts the modules' definitions and catalogues must give as they stand.
TEST_F(Catalogues, QuotedTexts)
{
    const Quoted quoted[] = {
        {"receipt", "tmainform.caption", "Warehouse Receipt", "Покупка"},
        {"receiptfix", "tmainform.caption", "Warehouse Receipt Correction", "Корекция на складова"},
        {"sales", "tmainform.caption", "Invoice", "Продажба"},
        {"salesfix", "tmainform.caption", "Invoice Correction", "Корекция на продажба"},
        {"protocol", "tmainform.caption", "Protocol", "Протокол"},
        {"sales", "tmainform.captreceipt.caption", "Sales Receipt", "Стокова Разписка"},
        {"salesfix", "tmainform.captreceipt.caption", "Sales Receipt Correction", "Стокова Разписка Корекция"},
        {"salesfix", "tmainform.add.caption", "New Document", nullptr},
        {"receipt", "tmainform.explbl.caption", "Exp.Date", nullptr},
        {"receipt", "tmainform.partlbl.caption", "P/N", nullptr},
        {"receipt", "tmainform.toprlbl.caption", "Disc%:", nullptr},
        {"receipt", "tmainform.cenalbl1.caption", "Discounted Price:", nullptr},
        {"receipt", "tmainform.toprlbl1.caption", "Overcharge%:", nullptr},
        {"sales", "tmainform.toprlbl.caption", "Disc:", nullptr},
        {"protocol", "tmainform.groupbox1.caption", "Document", nullptr},
        {"protocol", "tmainform.numberlbl.caption", "№:", nullptr},
        {"protocol", "tmainform.del.caption", "Delete Row", nullptr},
        {"protocol", "tmainform.groupbox2.caption", "New line", "Изписване на позиции"},
        {"protocol", "tmainform.groupbox4.caption", "Column Names", "Имена на колони"},
        {"protocol", "tmainform.cenalbl.caption", "Price:", "Цена:"},
        {"protocol", "tmainform.dbgrid1.columns[5].title.caption", "Price", "Цена"},
        {"protocol", "tmainform.dbgrid2.columns[4].title.caption", "Total", nullptr},
        {"sales", "tmainform.dbgrid2.columns[9].title.caption", "VAT Description", "ДДС Основание"},
    };
    for (const Quoted &q : quoted) {
        for (const auto &[lang, text] : {std::pair{"en", q.en}, std::pair{"bg", q.bg}}) {
            // Skips languages left null in the table, such as bg for salesfix's add.caption.
            if (!text)
                continue;
            const auto catalogue = vtl::embeddedCatalogue(QString::fromLatin1(q.program), QString::fromLatin1(lang));
            ASSERT_TRUE(catalogue);
            // Table texts are UTF-8 literals and read with fromUtf8, while programs, languages and
            // identifiers are ASCII and read as Latin-1.
            EXPECT_EQ(catalogue->translate(QString::fromLatin1(q.identifier), {}), QString::fromUtf8(text))
                << q.program << '.' << lang << ": " << q.identifier;
        }
    }
    // The Bulgarian titles of columns 4 to 8 of dbgrid2, checked with groupbox3's caption for the
    // four programs below.
    const char *summary[][2] = {{"columns[4]", "Стойност на документа"}, {"columns[5]", "Тип плащане"},
                                {"columns[6]", "Дни отложено"},          {"columns[7]", "Падеж"},
                                {"columns[8]", "Забележка"}};
    for (const char *program : {"receipt", "receiptfix", "sales", "salesfix"}) {
        const auto catalogue = vtl::embeddedCatalogue(QString::fromLatin1(program), QStringLiteral("bg"));
        ASSERT_TRUE(catalogue);
        EXPECT_EQ(catalogue->translate(QStringLiteral("tmainform.groupbox3.caption"), {}),
                  QStringLiteral("Приключване на документ"));
        for (const auto &[column, text] : summary) {
            // For example, "columns[6]" gives the identifier
            // tmainform.dbgrid2.columns[6].title.caption.
            EXPECT_EQ(catalogue->translate(QStringLiteral("tmainform.dbgrid2.%1.title.caption").arg(QLatin1String(column)), {}),
                      QString::fromUtf8(text))
                << program << ' ' << column;
        }
    }
}

} // namespace
} // namespace documents::test
