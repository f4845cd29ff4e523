#include "common/version.h"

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

} // namespace vtl
