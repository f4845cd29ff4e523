/*
 * Reads a module's connection settings from its start options, checking each one, and gives the
 * statements a session runs right after connecting.
 */
#include "common/app/moduleconnection.h"

#include "common/cipher.h"
#include "common/commandline.h"
#include "common/formats.h"
#include "common/options.h"

#include <stdexcept>

namespace vtl {

db::ConnectionSettings moduleConnection(const QStringList &arguments)
{
    db::ConnectionSettings settings;
    // Host, user and password must pass requireCipherText, which gets the option's start place for
    // its message; the database name stays plain and is checked only when given.
    settings.host = requireCipherText(option(u'h', QStringLiteral("host"), arguments), startOptionPlace(u'h'));
    settings.database = option(u'd', QStringLiteral("db"), arguments);
    // The name goes on into printlines, which must not split it into options of their own.
    if (!settings.database.isEmpty() && !isDatabaseName(settings.database))
        throw std::runtime_error(
            QStringLiteral("\"%1\" is not a valid database name").arg(settings.database).toStdString());
    settings.user = requireCipherText(option(u'u', QStringLiteral("user"), arguments), startOptionPlace(u'u'));
    settings.password = requireCipherText(option(u'p', QStringLiteral("pass"), arguments), startOptionPlace(u'p'));
    settings.port = requirePort(option(u'o', QStringLiteral("port"), arguments), startOptionPlace(u'o'));
    return settings;
}

QStringList connectionPreamble()
{
    // Autocommit is switched on and any open transaction committed before the session's character
    // set is set to utf8.
    return {QStringLiteral("SET autocommit=1"), QStringLiteral("COMMIT"), QStringLiteral("Set names utf8")};
}

} // namespace vtl
