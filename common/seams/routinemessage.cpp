/*
 * Turns the fixed English refusals of the stored routines into the program's language. Each table
 * entry's English text becomes an anchored regular expression whose "%1" and "%2" capture the
 * server's values. routineMessage() tries the entries in table order and stops at the first whose
 * pattern matches the whole server text. It looks that entry up in the "routine" catalogue context
 * under its identifier and fills in the captured values in order. A text that no entry matches
 * comes back unchanged.
 */
#include "common/seams/routinemessage.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace vtl {
namespace {

// One refusal a routine can raise: its catalogue identifier, and the English text that serves both
// as the pattern to match and as the catalogue's source text.
struct RoutineText
{
    const char *identifier;
    const char *english; ///< as the routine words it, "%1" and "%2" where it puts a value
};

// Every message of db/*.sql raised with SQL state 45000 that reaches a window.
const RoutineText routineTexts[] = {
    {"routine.unknowntype.message", "Unknown document type."},
    {"routine.noitem.message", "Item %1 does not exist."},
    {"routine.notenoughstock.message", "Not enough stock of item %1 for this quantity."},
    {"routine.vatdecimals.message", "VAT rate %1 has more than two decimals."},
    {"routine.noreceipt.message", "Warehouse receipt %1 does not exist."},
    {"routine.nodocumentline.message", "Document line %1 does not exist."},
    {"routine.noreceiptline.message", "Receipt line %1 does not exist."},
    {"routine.otherdocumentline.message", "Document line %1 is not a line of document %2."},
    {"routine.otherreceiptline.message", "Receipt line %1 is not a line of receipt %2."},
    {"routine.nothingleft.message", "Nothing of this line is left in stock to correct."},
    {"routine.linesold.message", "The line of item %1 cannot be deleted: goods of its batch were sold."},
    {"routine.linecorrected.message", "The line of item %1 cannot be deleted: a correction names it."},
    {"routine.quantityabovezero.message", "The quantity of a line must be above 0."},
    {"routine.belowreturned.message", "The line of item %1 cannot go below %2: its corrections returned that much."},
    {"routine.belowtaken.message", "The line of item %1 cannot go below %2: that much of its batch was sold or returned."},
    {"routine.adminrenamed.message", "The administrator cannot be renamed."},
    {"routine.admindeleted.message", "The administrator cannot be deleted."},
    {"routine.username.message", "A user named \"%1\" already exists."},
};

// The text with each "%1", "%2" standing for one word of the server's text, or for any
// text where it stands in double quotes (a name).
QRegularExpression patternOf(const QString &english)
{
    // Splitting on the placeholders leaves the fixed pieces around them: "Item %1 does not exist."
    // gives "Item " and " does not exist.".
    static const QRegularExpression place(QStringLiteral("%[12]"));
    const QStringList pieces = english.split(place);
    QString pattern = QRegularExpression::escape(pieces.first());
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // A placeholder between a piece ending in a double quote and one starting with one is a
        // name, so it may hold spaces; any other placeholder takes one run of non-whitespace.
        const bool quoted = pieces.at(i - 1).endsWith(u'"') && pieces.at(i).startsWith(u'"');
        pattern += (quoted ? QStringLiteral("(.*)") : QStringLiteral("(\\S+)")) + QRegularExpression::escape(pieces.at(i));
    }
    // The anchors make the pattern cover the whole server text, so an entry cannot match just part
    // of a longer text.
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
}

} // namespace

QString routineMessage(const QString &serverText)
{
    for (const RoutineText &text : routineTexts) {
        const QString english = QString::fromLatin1(text.english);
        // Each entry's pattern is built afresh on every call.
        const QRegularExpressionMatch match = patternOf(english).match(serverText);
        if (!match.hasMatch())
            continue;
        // The English text is passed as source text and the identifier as disambiguation, so the
        // catalogue entry is found by its identifier.
        QString translated = QCoreApplication::translate("routine", text.english, text.identifier);
        for (int value = 1; value <= match.lastCapturedIndex(); ++value)
            translated = translated.arg(match.captured(value));
        return translated;
    }
    return serverText;
}

} // namespace vtl
