/*
 * Builds and checks the pieces of the suite's start lines. These include executable names,
 * connection arguments with the user, password and host enciphered by encrypt, and setscripts of
 * "set @name:=value;" statements that travel enciphered after " -q ". requirePort and
 * requireCipherText throw std::runtime_error with translated messages that name the place given by
 * startOptionPlace or configPlace. setscriptText builds a script on the sender's side, and
 * setscriptStatements accepts only the same shape on the receiver's side. Each piece carries its
 * own leading or trailing blanks, so the launcher concatenates them as they are.
 */
#include "common/commandline.h"

#include "common/cipher.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <stdexcept>

namespace vtl {

namespace {

bool isVariableName(const QString &name)
{
    // Only ASCII letters pass: a digit, "_" or an empty name fails.
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
    return letters.match(name).hasMatch();
}

} // namespace

QString executableSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return {};
#endif
}

QString executableName(const QString &program)
{
    return program + executableSuffix();
}

bool isDatabaseName(const QString &name)
{
    // "stock_2024" passes; "stock-2024", a name with a blank and a 65-character name fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return plain.match(name).hasMatch();
}

int requirePort(const QString &text, const QString &place)
{
    bool whole = false;
    // Blanks around the value are trimmed, so " 3306 " passes. Reading as qint64 makes an
    // oversized value such as 99999999999 fail the range test instead of wrapping.
    const qint64 port = text.trimmed().toLongLong(&whole);
    if (!whole || port < 1 || port > 65535)
        throw std::runtime_error(QCoreApplication::translate("vtl", "\"%1\" is not a port number (1 to 65535): %2.",
                                                             "connection.badport.message")
                                     .arg(text, place)
                                     .toStdString());
    return int(port);
}

QString requireCipherText(const QString &text, const QString &place)
{
    // An empty text passes as an empty value. The message names only the place, never the value.
    const std::optional<QString> plain = decryptStrict(text);
    if (!plain)
        throw std::runtime_error(QCoreApplication::translate("vtl", "The value of %1 is not valid cipher text.",
                                                             "connection.badcipher.message")
                                     .arg(place)
                                     .toStdString());
    return *plain;
}

QString startOptionPlace(QChar option)
{
    return QCoreApplication::translate("vtl", "the start line's option -%1", "connection.startoption.caption").arg(option);
}

QString configPlace(const QString &section, const QString &key)
{
    return QCoreApplication::translate("vtl", "the setting %1 of [%2] in config.ini", "connection.configsetting.caption")
        .arg(key, section);
}

QString connectionargs(const QString &database, const QString &user, const QString &password,
                       const QString &host, int port)
{
    // The database goes in plain and the port in decimal. An empty user enciphers to an empty
    // text, giving "-u  -p".
    return "-d " + database + " -u " + encrypt(user) + " -p " + encrypt(password) + " -h " + encrypt(host)
           + " -o " + QString::number(port);
}

QString setscriptText(const QList<SetVariable> &variables)
{
    if (variables.isEmpty())
        throw std::invalid_argument("A setscript needs at least one variable");
    // [("a", 5), ("b", -2)] gives "set @a:=5;set @b:=-2;" between double quotes.
    QString text = QStringLiteral("\"");
    for (const auto &[name, value] : variables) {
        if (!isVariableName(name))
            throw std::invalid_argument("Not a user variable name: " + name.toStdString());
        // Every qint64 value, minus sign included, fits the 1 to 19 digits that
        // setscriptStatements accepts.
        text += "set @" + name + ":=" + QString::number(value) + ';';
    }
    return text + '"';
}

QString setscript(const QList<SetVariable> &variables)
{
    return encrypt(setscriptText(variables));
}

std::optional<QStringList> setscriptStatements(const QString &plain)
{
    static const QRegularExpression statement(
        QStringLiteral("(set @[A-Za-z]+:=(-?[0-9]{1,19}));"), QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    qsizetype at = 0;
    while (at < plain.size()) {
        // The match is anchored at the current offset, so statements must follow each other with
        // nothing between or after them; any other text gives std::nullopt.
        const QRegularExpressionMatch match = statement.match(plain, at, QRegularExpression::NormalMatch,
                                                                QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            return std::nullopt;
        // The value must fit the integer type the builder uses, so both sides agree.
        bool isInteger = false;
        // 19 digits can exceed qint64: 9999999999999999999 matches the pattern but fails here.
        match.captured(2).toLongLong(&isInteger);
        if (!isInteger)
            return std::nullopt;
        // Capture 1 ends before the ";".
        statements.append(match.captured(1));
        at = match.capturedEnd();
    }
    // An empty text never enters the loop and is refused here.
    if (statements.isEmpty())
        return std::nullopt;
    return statements;
}

std::optional<QStringList> readSetscript(const QString &enciphered)
{
    if (enciphered.isEmpty())
        return std::nullopt;
    // decrypt never fails, so damaged cipher text gives std::nullopt through the pattern. Every
    // double quote is removed, not only the outer ones.
    return setscriptStatements(decrypt(enciphered).remove('"'));
}

QString startlineHead(const QString &program)
{
    // The two blanks follow the head, so the next piece starts without one of its own, like "-d "
    // or "-x 1 ".
    return executableName(program) + "  ";
}

QString paymentsMadeLead()
{
    return QStringLiteral("-i d ");
}

QString userOption(qint64 userId)
{
    return " -l " + QString::number(userId);
}

QString scriptOption(const QString &encipheredScript)
{
    return " -q " + encipheredScript;
}

QString typeTail(qint64 documentType)
{
    return " -t " + QString::number(documentType);
}

QString proformaTail()
{
    return QStringLiteral(" -y prof ");
}

QString wastageTail()
{
    return QStringLiteral(" -y loss ");
}

QString listTail(qint64 listId)
{
    return " -i " + QString::number(listId);
}

QString reportTail(qint64 reportId)
{
    return " -s " + QString::number(reportId) + " -e 1";
}

QString installerLine()
{
    return startlineHead(QStringLiteral("Vantorel_installer")) + "-x 1 ";
}

QString printline(const QString &connectionArgs, qint64 reportId, const QString &encipheredScript)
{
    // The result is the head, the connection arguments, " -i " and the report id, " -a 1", then "
    // -q " and the script, for example "printdock  -d db ... -i 7 -a 1 -q ...".
    return startlineHead(QStringLiteral("printdock")) + connectionArgs + " -i " + QString::number(reportId)
           + " -a 1" + scriptOption(encipheredScript);
}

} // namespace vtl
