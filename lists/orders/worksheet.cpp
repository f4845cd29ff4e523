/*
 * Keeps the manufacturer selection text as a comma-led id list and renders the worksheet as an
 * escaped HTML table.
 */
#include "lists/orders/worksheet.h"

namespace orders {

// Dropping 35 from ",3,35" splits it into "", "3", "35" and gives ",3". removeOne takes only the
// first match, so a repeated id leaves its other copies behind.
QString withManufacturer(const QString &selection, qint64 id, bool chosen)
{
    const QString entry = u',' + QString::number(id);
    if (chosen)
        return selection + entry;
    QStringList entries = selection.split(u',');
    entries.removeOne(QString::number(id));
    return entries.join(u',');
}

namespace {

// The ampersand is replaced first, so the entities added afterwards are not escaped a second time.
QString escaped(const QString &text)
{
    return QString(text)
        .replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

QString cells(const QStringList &texts, const char *tag)
{
    QString line;
    for (const QString &text : texts)
        line += QStringLiteral("<%1>").arg(QLatin1String(tag)) + escaped(text) + QStringLiteral("</%1>").arg(QLatin1String(tag));
    return line;
}

} // namespace

QByteArray worksheetHtml(const QStringList &titles, const QList<QStringList> &rows)
{
    QStringList lines{
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                       "\"http://www.w3.org/TR/html4/loose.dtd\"> "),
        QStringLiteral("<html lang=\"en\"><head><style>table th{background-color:#ECF3F3;font-size:140%;}"
                       "td{font-size:140%;}</style>"),
        QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("<title>Order</title></head><body>"),
        QStringLiteral("<table border=1 BORDERCOLOR=black cellspacing=\"0\">"),
        QStringLiteral("<tr>"), cells(titles, "th"), QStringLiteral("</tr>")};
    for (const QStringList &row : rows)
        lines << QStringLiteral("<tr>") << cells(row, "td") << QStringLiteral("</tr>");
    lines << QStringLiteral("</table><br /><br />") << QStringLiteral("</body></html>");
    // Every line, the last included, ends with CR LF, and the bytes are UTF-8 to match the
    // declared charset.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace orders
