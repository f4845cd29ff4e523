#include "common/app/moduleconnection.h"

#include "common/cipher.h"
#include "common/formats.h"
#include "common/options.h"

namespace vtl {

db::ConnectionSettings moduleConnection(const QStringList &arguments)
{
    db::ConnectionSettings settings;
    settings.host = decrypt(option(u'h', QStringLiteral("host"), arguments));
    settings.database = option(u'd', QStringLiteral("db"), arguments);
    settings.user = decrypt(option(u'u', QStringLiteral("user"), arguments));
    settings.password = decrypt(option(u'p', QStringLiteral("pass"), arguments));
    settings.port = int(requireWhole(option(u'o', QStringLiteral("port"), arguments)));
    return settings;
}

QStringList connectionPreamble()
{
    return {QStringLiteral("SET autocommit=1"), QStringLiteral("COMMIT"), QStringLiteral("Set names utf8")};
}

} // namespace vtl
