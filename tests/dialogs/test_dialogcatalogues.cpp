/*
 * Checks each program's search dialog and documents dialog against that program's embedded
 * translation catalogue, in each language the program ships. A program name selects the search
 * variant and, for document programs, the documents module. The program name is set globally
 * before the dialogs are built, loadtranslation installs the language, and ensurePolished applies
 * it. DialogCatalogues requires every translatable text to have an identifier in the catalogue and
 * to equal its translation, while DialogTexts pins single identifiers to expected strings.
 */
#include "common/dialogs/tdokumentiform.h"
#include "common/dialogs/tsearchform.h"
#include "common/translation.h"

#include <gtest/gtest.h>

using vtl::TDokumentiForm;
using vtl::TSearchForm;
using Module = vtl::TDokumentiForm::Module;
using Variant = vtl::TSearchForm::Variant;

namespace {

// Links a program name to the dialogs that program opens.
struct Program
{
    QString name;
    Variant search;
    // Empty for programs without a documents dialog, so dialogsOf builds only a search form for
    // them.
    std::optional<Module> documents;
};

const QList<Program> programs = {
    {"receipt", Variant::Documents, Module::Receipt},   {"receiptfix", Variant::Documents, Module::ReceiptFix},
    {"sales", Variant::Documents, Module::Sales},       {"salesfix", Variant::Documents, Module::SalesFix},
    {"protocol", Variant::Documents, Module::Protocol}, {"payments", Variant::Payments, std::nullopt},
    {"expenses", Variant::Expenses, std::nullopt},      {"listdesk", Variant::Listdesk, std::nullopt},
};

const Program &program(const QString &name)
{
    // The name must be one of the entries in programs, because the found iterator is dereferenced
    // as it stands.
    return *std::find_if(programs.begin(), programs.end(), [&](const Program &p) { return p.name == name; });
}

// The program's dialogs, created after its catalogue was installed and translated
// as a window is when it is first polished.
std::vector<std::unique_ptr<QDialog>> dialogsOf(const Program &program, vtl::db::Connection &connection)
{
    std::vector<std::unique_ptr<QDialog>> windows;
    // The language argument is always en, even in the bg and fr cases.
    windows.push_back(std::make_unique<TSearchForm>(connection, program.search, "en"));
    if (program.documents)
        windows.push_back(std::make_unique<TDokumentiForm>(connection, TDokumentiForm::Setup{.module = *program.documents}));
    for (auto &window : windows)
        window->ensurePolished();
    return windows;
}

struct CatalogueCase
{
    QString program;
    QString lang;
    // Gives gtest a readable name in failure messages instead of a byte dump of the struct.
    friend void PrintTo(const CatalogueCase &c, std::ostream *os) { *os << (c.program + " " + c.lang).toStdString(); }
};

class DialogCatalogues : public ::testing::TestWithParam<CatalogueCase>
{
protected:
    // The program name is global state; clearing it keeps one case's program from leaking into the
    // next test.
    void TearDown() override { vtl::setProgramName({}); }
    // Default-constructed and passed to every dialog built in this suite.
    vtl::db::Connection connection;
};

TEST_P(DialogCatalogues, TranslateEveryTextOfTheProgramsDialogs)
{
    const CatalogueCase &which = GetParam();
    vtl::setProgramName(which.program);
    // Read straight from the embedded catalogue, so the shown texts are compared with it and not
    // with whatever the dialog happened to load.
    const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue(which.program, which.lang);
    ASSERT_TRUE(catalogue);
    // ASSERT, because with no language loaded every comparison below would fail.
    ASSERT_TRUE(vtl::loadtranslation(which.lang));

    for (const auto &window : dialogsOf(program(which.program), connection)) {
        const auto texts = vtl::translatableTexts(window.get());
        // An empty list would let the loop below pass without checking anything.
        EXPECT_FALSE(texts.isEmpty());
        for (const auto &[identifier, text] : texts) {
            EXPECT_TRUE(catalogue->contains(identifier)) << identifier.toStdString();
            // A missing translation compares as an empty string.
            EXPECT_EQ(text, catalogue->translate(identifier, {}).value_or(QString())) << identifier.toStdString();
        }
    }
}

// Only payments, expenses and listdesk have a fr case. Names are program_lang, which holds only
// letters and an underscore, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Programs, DialogCatalogues,
    ::testing::Values(CatalogueCase{"receipt", "en"}, CatalogueCase{"receipt", "bg"}, CatalogueCase{"receiptfix", "en"},
                      CatalogueCase{"receiptfix", "bg"}, CatalogueCase{"sales", "en"}, CatalogueCase{"sales", "bg"},
                      CatalogueCase{"salesfix", "en"}, CatalogueCase{"salesfix", "bg"}, CatalogueCase{"protocol", "en"},
                      CatalogueCase{"protocol", "bg"}, CatalogueCase{"payments", "en"}, CatalogueCase{"payments", "bg"},
                      CatalogueCase{"payments", "fr"}, CatalogueCase{"expenses", "en"}, CatalogueCase{"expenses", "bg"},
                      CatalogueCase{"expenses", "fr"}, CatalogueCase{"listdesk", "en"}, CatalogueCase{"listdesk", "bg"},
                      CatalogueCase{"listdesk", "fr"}),
    [](const auto &info) { return (info.param.program + "_" + info.param.lang).toStdString(); });

// The texts the programs' window definitions and catalogues must show.
struct TextCase
{
    QString program;
    QString lang;
    QString identifier;
    QString text;
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << (c.program + " " + c.lang + " " + c.identifier).toStdString(); }
};

class DialogTexts : public ::testing::TestWithParam<TextCase>
{
protected:
    void TearDown() override { vtl::setProgramName({}); }
    vtl::db::Connection connection;
};

TEST_P(DialogTexts, ShowTheProgramsText)
{
    const TextCase &which = GetParam();
    vtl::setProgramName(which.program);
    ASSERT_TRUE(vtl::loadtranslation(which.lang));
    // Stays empty when no dialog shows the identifier, and the expectation then fails against the
    // expected text.
    QString shown;
    // When both dialogs show the identifier, the documents form wins, because it is built after
    // the search form.
    for (const auto &window : dialogsOf(program(which.program), connection))
        for (const auto &[identifier, text] : vtl::translatableTexts(window.get()))
            if (identifier == which.identifier)
                shown = text;
    EXPECT_EQ(shown, which.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DialogTexts,
    ::testing::Values(TextCase{"sales", "en", "tsearchform.caption", "Select from list"},
                      TextCase{"sales", "bg", "tsearchform.caption", "Избор от номенклатура"},
                      TextCase{"receipt", "bg", "tsearchform.dbgrid1.columns[0].title.caption", "Код"},
                      TextCase{"protocol", "bg", "tsearchform.toolbutton3.caption", "Изход"},
                      TextCase{"payments", "en", "tsearchform.caption", "Select from list"},
                      TextCase{"expenses", "en", "tsearchform.caption", "Search"},
                      TextCase{"expenses", "bg", "tsearchform.caption", "Search"},
                      TextCase{"listdesk", "en", "tsearchform.toolbutton1.caption", "Accept"},
                      TextCase{"listdesk", "bg", "tsearchform.toolbutton1.caption", "Потвърди"},
                      TextCase{"listdesk", "en", "tsearchform.dbgrid1.columns[1].title.caption", "Name"},
                      TextCase{"listdesk", "bg", "tsearchform.dbgrid1.columns[1].title.caption", "Наименование"},
                      TextCase{"receipt", "en", "tdokumentiform.caption", "Warehouse receipts"},
                      TextCase{"receipt", "bg", "tdokumentiform.caption", "Документи"},
                      TextCase{"receiptfix", "en", "tdokumentiform.caption", "Documents"},
                      TextCase{"salesfix", "bg", "tdokumentiform.toolbutton7.caption", "Избери"},
                      TextCase{"protocol", "bg", "tdokumentiform.dbgrid1.columns[3].title.caption", "От дата"},
                      TextCase{"sales", "en", "tdokumentiform.dbgrid2.columns[3].title.caption", "Disc%"},
                      TextCase{"sales", "bg", "tdokumentiform.dbgrid2.columns[3].title.caption", "ТО%"}),
    [](const auto &info) {
        QString name = info.param.program + "_" + info.param.lang + "_" + info.param.identifier;
        // Identifiers hold dots and brackets, which gtest names cannot. Each of them becomes an
        // underscore; for example, tsearchform.dbgrid1.columns[0].title.caption turns into
        // tsearchform_dbgrid1_columns_0__title_caption.
        return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

} // namespace
