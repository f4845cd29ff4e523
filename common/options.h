#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

namespace vtl {

/// The value of an option given as "-x value" or "--name=value" among the process's
/// own arguments (the program name excluded). The last short form wins, the long form
/// counts only without a short one; a value starting with "-" is not taken; absent reads as "".
QString option(QChar shortName, const QString &longName);

/// The same rule over a given argument list (without the program name).
QString option(QChar shortName, const QString &longName, const QStringList &arguments);

/// Splits a command line into arguments at blanks; a double-quoted stretch belongs to
/// one argument and loses its quotes ("" gives an empty argument).
QStringList splitCommandLine(const QString &commandLine);

} // namespace vtl
