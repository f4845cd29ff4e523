#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace vtl {

/// The suffix of executable files on this platform ("" here, ".exe" on Windows).
QString executableSuffix();

/// A program's executable file name: "sales" plus the platform suffix.
QString executableName(const QString &program);

/// A database name that travels on a command line as one plain value: 1 to 64 letters,
/// digits and "_" (the names scripts/db-install accepts). Blanks, quotes or a leading "-"
/// would split it into options of their own.
bool isDatabaseName(const QString &name);

/// The port a start line or config.ini gives as `text`: a whole number from 1 to 65535.
/// Anything else throws std::runtime_error naming the value and `place` (startOptionPlace(),
/// configPlace()).
int requirePort(const QString &text, const QString &place);
/// The deciphered connection value (user, password, host) of `text`; text that is not
/// valid cipher text (vtl::decryptStrict) throws std::runtime_error naming `place`. The
/// message never shows the value: it may be a password.
QString requireCipherText(const QString &text, const QString &place);
/// Where a value came from, for those messages: "the start line's option -o".
QString startOptionPlace(QChar option);
/// "the setting port of [SERVER] in config.ini".
QString configPlace(const QString &section, const QString &key);

/// "-d " database " -u " encrypt(user) " -p " encrypt(password) " -h " encrypt(host) " -o " port.
QString connectionargs(const QString &database, const QString &user, const QString &password,
                       const QString &host, int port);

/// One user variable assignment of a setscript: variable name (letters) and value.
using SetVariable = QPair<QString, qint64>;

/// The plain setscript: a double quote, "set @name:=value;" per variable, a double quote.
/// Throws std::invalid_argument for an empty list or a name that is not letters only.
QString setscriptText(const QList<SetVariable> &variables);

/// setscriptText() enciphered with encrypt(), as it travels after " -q ".
QString setscript(const QList<SetVariable> &variables);

/// The statements of a plain script (quotes already removed) when it consists only of
/// "set @<letters>:=<integer>;" ("set" in any case, integer with an optional minus sign,
/// nothing in between or around); each statement is returned without its ";".
std::optional<QStringList> setscriptStatements(const QString &plain);

/// The receiver's side: decrypt, remove every double quote, check. An absent or
/// refused script reads as std::nullopt, i.e. "missing".
std::optional<QStringList> readSetscript(const QString &enciphered);

/// Start-line pieces; the launcher joins them without further blanks.
/// The head: executable name and two blanks ("sales  ").
QString startlineHead(const QString &program);
/// Payments made put "-i d " before the connection arguments.
QString paymentsMadeLead();
/// " -l " user id.
QString userOption(qint64 userId);
/// " -q " enciphered setscript.
QString scriptOption(const QString &encipheredScript);
/// " -t " document type.
QString typeTail(qint64 documentType);
/// " -y prof " (proforma invoice and its correction).
QString proformaTail();
/// " -y loss " (wastage).
QString wastageTail();
/// " -i " list id (listdesk).
QString listTail(qint64 listId);
/// " -s " report id " -e 1" (reportdesk).
QString reportTail(qint64 reportId);
/// The installer's silent update when the main window closes: "Vantorel_installer  -x 1 ".
QString installerLine();

/// The print request to printdock: head, connectionargs, " -i " report id, " -a 1",
/// " -q " enciphered setscript.
QString printline(const QString &connectionArgs, qint64 reportId, const QString &encipheredScript);

} // namespace vtl
