/*
 * Maps a list table's name to the built-in texts of the variables grid and of the page: a
 * single-pick prompt, a multi-pick prompt and a page label, each in Bulgarian when the language is
 * "bg" and in English otherwise. Prompts and labels live in two separate tables, each searched by
 * exact name, so a table can have a label without a prompt, as vtl_type_sales does, and then gets
 * the generic fallback prompt.
 */
#include "reports/reportdesk/prompts.h"

namespace reportdesk {
namespace {

// The four prompts of one list table; the literals are UTF-8 and become QString through fromUtf8
// only when they are looked up.
struct Prompt
{
    const char *table;
    const char *singleBg;
    const char *singleEn;
    const char *multiBg;
    const char *multiEn;
};

// Table names are compared exactly.
const Prompt prompts[] = {
    {"vtl_items", "Изберете стока", "Select an Item", "Стоки:", "Selected an Items"},
    {"vtl_cp", "Изберете клиент", "Select Counterparty", "Клиенти:", "Selected Counterparties"},
    {"vtl_grp_cp", "Изберете група клиент", "Select Group of Counterparties", "Група клиенти:",
     "Selected Groups of Counterparties"},
    {"vtl_grp_it", "Изберете група стока", "Select Group of Items", "Група стоки:", "Selected Groups of Items"},
    {"vtl_manuf", "Изберете производител", "Select Manufacturer", "Производители:", "Selected Manufacturers"},
    {"vtl_users", "Изберете потребител", "Select User", "Потребители:", "Selected Users"},
    {"vtl_type_pay", "Изберете тип плащане", "Select Payment", "Типове плащания:", "Selected Payments"},
    {"vtl_exp", "Изберете Разход/Приход", "Select Income/Expense", "Разход/Приход:", "Selected Income/Expense"},
};

// The field order here is English and then Bulgarian, the reverse of Prompt's.
struct Label
{
    const char *table;
    const char *en;
    const char *bg;
};

const Label labels[] = {
    {"vtl_items", "Item: ", "Стока: "},
    {"vtl_cp", "Counterparty: ", "Клиент: "},
    {"vtl_grp_cp", "Group of Counterparties: ", "Група клиент: "},
    {"vtl_grp_it", "Group of Items: ", "Група стока: "},
    {"vtl_manuf", "Manufacturer: ", "Производител: "},
    {"vtl_users", "User: ", "Потребител: "},
    {"vtl_type_pay", "Payment: ", "Тип плащане: "},
    {"vtl_type_sales", "Type: ", "Тип документ: "},
    {"vtl_exp", "Income/Expense: ", "Разход/Приход: "},
};

// Searches the array linearly and returns a pointer into static storage that lives as long as the
// program, or nullptr for a table not listed.
const Prompt *promptOf(const QString &table)
{
    for (const Prompt &prompt : prompts) {
        if (table == QLatin1String(prompt.table))
            return &prompt;
    }
    return nullptr;
}

} // namespace

QString singlePickPrompt(const QString &table, const QString &lang)
{
    const Prompt *prompt = promptOf(table);
    // An unknown table gets the bare word for "Select" in the chosen language, with no table
    // named.
    if (!prompt)
        return bulgarian(lang) ? QStringLiteral("Изберете") : QStringLiteral("Select");
    return QString::fromUtf8(bulgarian(lang) ? prompt->singleBg : prompt->singleEn);
}

QString multiPickPrompt(const QString &table, const QString &lang)
{
    // Every Bulgarian multi-pick prompt starts "Списък-", that of an unknown table too.
    const Prompt *prompt = promptOf(table);
    // English multi-pick prompts carry no prefix, and an unknown table falls back to the same word
    // as a single pick.
    if (!bulgarian(lang))
        return prompt ? QString::fromUtf8(prompt->multiEn) : QStringLiteral("Select");
    return QStringLiteral("Списък-") + (prompt ? QString::fromUtf8(prompt->multiBg) : QStringLiteral("Изберете"));
}

// Returns nullopt for a table not listed, which tells variableLines to write no page line for that
// row. For example, vtl_items in English gives "Item: ", and the caller appends the row's text to
// it.
std::optional<QString> pageLabel(const QString &table, const QString &lang)
{
    for (const Label &label : labels) {
        if (table == QLatin1String(label.table))
            return QString::fromUtf8(bulgarian(lang) ? label.bg : label.en);
    }
    return std::nullopt;
}

} // namespace reportdesk
