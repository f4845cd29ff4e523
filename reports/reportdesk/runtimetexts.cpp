/*
 * Returns the fixed run-time texts by enum value: Bulgarian for "bg", English otherwise. Texts
 * with %1 are returned unfilled, and the caller supplies the argument with QString::arg.
 */
#include "reports/reportdesk/runtimetexts.h"

#include "reports/reportdesk/prompts.h"

namespace reportdesk {

QString runtimeText(RuntimeText text, const QString &lang)
{
    // The language is checked once, and each case picks between its two literals.
    const bool bg = bulgarian(lang);
    switch (text) {
    case RuntimeText::SelectColumn:
        return bg ? QStringLiteral("Избери колона") : QStringLiteral("Select Column");
    case RuntimeText::TooBig:
        return bg ? QStringLiteral("Справката е прекалено голяма, моля опитайте да я запишете или отворите в браузър "
                                   "или офис приложение.")
                  : QStringLiteral("Report is too big to be opened. Try opening it with a browser or office "
                                   "application.");
    case RuntimeText::NoDefinition:
        return bg ? QStringLiteral("Няма справка с номер \"%1\".") : QStringLiteral("There is no report with the id \"%1\".");
    case RuntimeText::NothingLoaded:
        return bg ? QStringLiteral("Няма заредена справка.") : QStringLiteral("No report is loaded.");
    case RuntimeText::NoPageYet:
        return bg ? QStringLiteral("Справката още не е изпълнена.") : QStringLiteral("The report has not been run yet.");
    case RuntimeText::NoProgram:
        return bg ? QStringLiteral("Няма програма, която да отвори %1.") : QStringLiteral("No program opens %1.");
    case RuntimeText::InvalidDate:
        return bg ? QStringLiteral("%1 въведете дата във вида ГГГГ-ММ-ДД.")
                  : QStringLiteral("%1 enter a date as YYYY-MM-DD.");
    case RuntimeText::PageNotInView:
        return bg ? QStringLiteral("Справката е прекалено голяма за печат оттук; отворете я в браузър или офис "
                                   "приложение.")
                  : QStringLiteral("The report is too big to be printed from here; open it in a browser or office "
                                   "application.");
    }
    // Reached only for a value outside the enum's listed members, which gives an empty text.
    return {};
}

} // namespace reportdesk
