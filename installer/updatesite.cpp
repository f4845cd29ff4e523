#include "installer/updatesite.h"

#include <algorithm>
#include <limits>

namespace installer {

QUrl UpdateSite::fileUrl(const QString &fileName) const
{
    // The name becomes one path segment, encoded, so it cannot reach beyond the base.
    QUrl url = base;
    url.setPath(base.path() + fileName);
    return url;
}

int UpdateSite::deadlineMs(qint64 size) const
{
    const qint64 onTheLine = size * 1000 / std::max<qint64>(slowLineBytesPerSecond, 1);
    return int(std::min<qint64>(deadlineBaseMs + onTheLine, std::numeric_limits<int>::max()));
}

QUrl siteBase(const QString &host)
{
    return QUrl(QStringLiteral("http://%1/download/windows/").arg(host));
}

UpdateSite defaultSite()
{
    UpdateSite site;
    site.base = siteBase(QStringLiteral(VTL_UPDATE_HOST));
    site.publicKey = QByteArray::fromHex(VTL_UPDATE_PUBLIC_KEY);
    return site;
}

} // namespace installer
