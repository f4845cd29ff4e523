/*
 * Finds the values of command-line options. parseOption recognises "-x" and "--name[=value]"
 * arguments, and findLast picks the last match so later options override earlier ones. valueAt
 * takes the value after "=" in the long form, or from the next argument in the short form. option
 * tries the short name before the long one, and splitCommandLine breaks a single command-line
 * string into arguments, honouring double quotes.
 */
#include "common/options.h"

#include <QCoreApplication>

#include <optional>

namespace vtl {

namespace {

struct ParsedOption
{
    QString name;
    bool longForm = false;
};

std::optional<ParsedOption> parseOption(const QString &argument)
{
    // A lone "-" and any argument not starting with "-" are values, not options.
    if (argument.size() < 2 || !argument.startsWith('-'))
        return std::nullopt;
    QString name = argument.mid(1);
    if (!name.startsWith('-'))
        return ParsedOption{name, false};
    name.remove(0, 1);
    // "--port=3307" gives the name "port"; without an "=" indexOf returns -1 and left(-1) keeps
    // the whole name.
    return ParsedOption{name.left(name.indexOf('=')), true};
}

qsizetype findLast(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        const auto parsed = parseOption(arguments[i]);
        if (parsed && parsed->name == name)
            return i;
    }
    return -1;
}

QString valueAt(const QStringList &arguments, qsizetype index)
{
    const QString &argument = arguments[index];
    // The argument at index matched in findLast, so parseOption cannot be empty here.
    if (parseOption(argument)->longForm) {
        const qsizetype equals = argument.indexOf('=');
        return equals < 0 ? QString() : argument.mid(equals + 1);
    }
    // A following argument that starts with "-" counts as the next option, so "-n -5" gives an
    // empty value.
    if (index + 1 >= arguments.size() || arguments[index + 1].startsWith('-'))
        return {};
    return arguments[index + 1];
}

} // namespace

QString option(QChar shortName, const QString &longName, const QStringList &arguments)
{
    qsizetype index = findLast(arguments, QString(shortName));
    // The long name is looked up only when the short name appears nowhere, even if the long form
    // comes later.
    if (index < 0)
        index = findLast(arguments, longName);
    return index < 0 ? QString() : valueAt(arguments, index);
}

QString option(QChar shortName, const QString &longName)
{
    return option(shortName, longName, QCoreApplication::arguments().mid(1));
}

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (QChar c : commandLine) {
        if (c == '"') {
            // Quotes are dropped and only toggle whether blanks split: `a "b c" ""` gives "a", "b
            // c" and an empty argument.
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

} // namespace vtl
