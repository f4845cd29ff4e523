/*
 * Reads the program's four-part FileVersion from a compiled-in resource, or uses the build default
 * when there is none, and formats it for display.
 */
#include "common/version.h"

#include <QFile>
#include <QStringList>

namespace vtl {

QString formatversionstring(const QString &fileVersion)
{
    const QStringList parts = fileVersion.split('.');
    QString text;
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        text += parts[i].rightJustified(2, '0');
    if (parts.size() > 3)
        text += '.' + parts[3];
    return text;
}

QString fileversion()
{
    QFile resource(QStringLiteral(":/vtl/FileVersion"));
    if (resource.open(QIODevice::ReadOnly))
        return QString::fromLatin1(resource.readAll()).trimmed();
    return QStringLiteral(VTL_DEFAULT_FILE_VERSION);
}

QString getversionstring()
{
    return formatversionstring(fileversion());
}

} // namespace vtl
