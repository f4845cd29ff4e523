#include "printing/engine/htmlexport.h"

#include "printing/engine/textmetrics.h"

#include <QMap>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vtl::report {

namespace {

// Positions are compared in tenths of a millimetre.
int tenths(double mm)
{
    return int(std::lround(mm * 10));
}

QString mm(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral("mm");
}

QString cellStyle(const PreparedItem &item)
{
    const TextStyle &s = item.style;
    QStringList parts;
    parts << QStringLiteral("font-family:'%1'").arg(s.font) << QStringLiteral("font-size:%1pt").arg(s.size);
    if (s.bold)
        parts << QStringLiteral("font-weight:bold");
    if (s.italic)
        parts << QStringLiteral("font-style:italic");
    if (s.underline)
        parts << QStringLiteral("text-decoration:underline");
    parts << QStringLiteral("text-align:%1").arg(s.align == HAlign::Right    ? QStringLiteral("right")
                                                 : s.align == HAlign::Center ? QStringLiteral("center")
                                                                             : QStringLiteral("left"));
    parts << QStringLiteral("vertical-align:%1").arg(s.valign == VAlign::Bottom   ? QStringLiteral("bottom")
                                                     : s.valign == VAlign::Center ? QStringLiteral("middle")
                                                                                  : QStringLiteral("top"));
    if (s.color.isValid() && s.color != QColor(Qt::black))
        parts << QStringLiteral("color:%1").arg(s.color.name());
    if (s.background.isValid())
        parts << QStringLiteral("background:%1").arg(s.background.name());
    const QString border = QStringLiteral("%1 solid #000").arg(mm(s.frameWidth));
    if (s.frame.left)
        parts << QStringLiteral("border-left:") + border;
    if (s.frame.top)
        parts << QStringLiteral("border-top:") + border;
    if (s.frame.right)
        parts << QStringLiteral("border-right:") + border;
    if (s.frame.bottom)
        parts << QStringLiteral("border-bottom:") + border;
    parts << QStringLiteral("height:%1").arg(mm(item.rect.height()))
          << QStringLiteral("padding:%1 %2").arg(mm(textPaddingY), mm(textPaddingX))
          << QStringLiteral("white-space:%1").arg(s.wrap ? QStringLiteral("normal") : QStringLiteral("nowrap"))
          << QStringLiteral("overflow:hidden");
    return parts.join(u';');
}

class HtmlWriter
{
public:
    explicit HtmlWriter(HtmlStyle style) : style(style) {}

    QString write(const PreparedReport &report)
    {
        QString body;
        for (const PreparedPage &page : report.pages)
            body += pageTable(page, report.paperSize.width());
        QString head = QStringLiteral("<meta charset=\"utf-8\">\n<title>%1</title>\n").arg(report.name.toHtmlEscaped());
        head += QStringLiteral("<style>\ntable.page{border-collapse:collapse;table-layout:fixed;margin:0 auto 8mm auto;"
                               "page-break-after:always}\ntable.page td{box-sizing:border-box}\n");
        for (auto it = classes.cbegin(); it != classes.cend(); ++it)
            head += QStringLiteral("td.%1{%2}\n").arg(it.value(), it.key());
        head += QStringLiteral("</style>\n");
        return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n%1</head>\n<body>\n%2</body>\n</html>\n").arg(head, body);
    }

private:
    QString attributeFor(const PreparedItem &item)
    {
        const QString css = cellStyle(item);
        if (style == HtmlStyle::Inline)
            return QStringLiteral(" style=\"%1\"").arg(css.toHtmlEscaped());
        auto found = classes.constFind(css);
        if (found == classes.constEnd())
            found = classes.insert(css, QStringLiteral("s%1").arg(classes.size() + 1));
        return QStringLiteral(" class=\"%1\"").arg(found.value());
    }

    QString pageTable(const PreparedPage &page, double paperWidth)
    {
        QList<const PreparedItem *> texts;
        for (const PreparedItem &item : page.items) {
            if (item.kind == ReportObject::Kind::Text && item.rect.width() > 0)
                texts.append(&item);
        }
        std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
            const int ay = tenths(a->rect.top()), by = tenths(b->rect.top());
            return ay != by ? ay < by : tenths(a->rect.left()) < tenths(b->rect.left());
        });

        QList<int> edges{0, tenths(paperWidth)};
        for (const PreparedItem *item : texts)
            edges << tenths(item->rect.left()) << tenths(item->rect.right());
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        auto column = [&](double x) { return int(std::lower_bound(edges.begin(), edges.end(), tenths(x)) - edges.begin()); };

        // Rows: the texts that start at one height, in order from the left; a text that
        // overlaps one before it in its row starts a row of its own.
        QList<QList<const PreparedItem *>> rows;
        QList<int> rowTops;
        for (const PreparedItem *item : texts) {
            const int top = tenths(item->rect.top());
            bool placed = false;
            for (qsizetype r = rows.size() - 1; r >= 0 && rowTops[r] == top; --r) {
                if (tenths(rows[r].back()->rect.right()) <= tenths(item->rect.left())) {
                    rows[r].append(item);
                    placed = true;
                    break;
                }
            }
            if (!placed) {
                rows.append({item});
                rowTops.append(top);
            }
        }

        QString html = QStringLiteral("<table class=\"page\" style=\"width:%1\">\n<colgroup>").arg(mm(paperWidth));
        for (qsizetype c = 1; c < edges.size(); ++c)
            html += QStringLiteral("<col style=\"width:%1\">").arg(mm((edges[c] - edges[c - 1]) / 10.0));
        html += QStringLiteral("</colgroup>\n");
        double bottom = 0;
        const int columns = int(edges.size() - 1);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const double top = rows[r].front()->rect.top();
            if (top - bottom >= 0.5)
                html += QStringLiteral("<tr><td colspan=\"%1\" style=\"height:%2;padding:0\"></td></tr>\n")
                            .arg(columns)
                            .arg(mm(top - bottom));
            html += QStringLiteral("<tr>");
            int at = 0;
            double rowBottom = top;
            for (const PreparedItem *item : rows[r]) {
                const int first = column(item->rect.left());
                const int last = std::max(column(item->rect.right()), first + 1);
                if (first > at)
                    html += QStringLiteral("<td colspan=\"%1\"></td>").arg(first - at);
                html += QStringLiteral("<td colspan=\"%1\"%2>").arg(last - first).arg(attributeFor(*item));
                QStringList lines;
                for (const QString &line : item->lines)
                    lines << line.toHtmlEscaped();
                html += lines.join(QStringLiteral("<br>")) + QStringLiteral("</td>");
                at = last;
                rowBottom = std::max(rowBottom, item->rect.bottom());
            }
            if (at < columns)
                html += QStringLiteral("<td colspan=\"%1\"></td>").arg(columns - at);
            html += QStringLiteral("</tr>\n");
            bottom = std::max(bottom, rowBottom);
        }
        html += QStringLiteral("</table>\n");
        return html;
    }

    HtmlStyle style;
    QMap<QString, QString> classes;
};

} // namespace

QString exportHtml(const PreparedReport &report, HtmlStyle style)
{
    return HtmlWriter(style).write(report);
}

void writeHtml(const PreparedReport &report, const QString &path, HtmlStyle style)
{
    QSaveFile file(path);
    const QByteArray bytes = exportHtml(report, style).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()).toStdString());
}

} // namespace vtl::report
