#include "printing/engine/htmlexport.h"

#include "printing/engine/templatefile.h"
#include "printing/engine/textmetrics.h"

#include <QMap>
#include <QRect>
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

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString mm(double value, int decimals = 1)
{
    return number(value, decimals) + QStringLiteral("mm");
}

QString colour(const QColor &c)
{
    return c.isValid() ? c.name() : QStringLiteral("#000000");
}

// A font name as a CSS string: every character but letters, digits, blanks, hyphens and
// underscores as its code point, so that no quote, backslash or "<" in a name can end the
// string, the rule or the page's <style>. CSS reads it back as the same name.
QString cssString(const QString &text)
{
    QString result(u'\'');
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-' || c == U'_')
            result += QString::fromUcs4(&c, 1);
        else
            result += QStringLiteral("\\%1 ").arg(uint(c), 0, 16);
    }
    return result + u'\'';
}

// The page runs no script and loads nothing from outside: its styles are its own and
// its pictures are inside it.
const QString contentPolicy = QStringLiteral(
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'");

// A degenerate page (thousands of texts, each with edges of its own) would make a grid of
// edges times edges cells: beyond these its texts are placed each at its own place instead,
// so the export grows with the page's texts, not with their square.
constexpr int largestGridTexts = 2000;
constexpr qint64 largestGridCells = 1000000;

// Everything that is the same for every cell, so that a cell's own look is only what
// differs: the page is the paper, the drawings lie under the texts, and a cell's text
// never changes the height of its row (it is cut at the box as on paper).
QString commonStyle(const PreparedReport &report)
{
    return QStringLiteral(
               "@page{size:%1 %2;margin:0}\n"
               "body{margin:0}\n"
               "div.page{position:relative;overflow:hidden;margin:0 auto 8mm auto;background:#fff;page-break-after:always}\n"
               "div.page>svg{position:absolute;left:0;top:0}\n"
               "table.page{position:relative;border-collapse:collapse;table-layout:fixed}\n"
               "table.page td{position:relative;padding:0}\n"
               "div.free{position:absolute;box-sizing:border-box}\n"
               "table.page td>div,div.free>div{position:absolute;left:0;top:0;right:0;bottom:0;box-sizing:border-box;"
               "padding:%3 %4;overflow:hidden;white-space:pre;display:flex;flex-direction:column}\n"
               "@media print{div.page{margin:0}}\n")
        .arg(mm(report.paperSize.width()), mm(report.paperSize.height()), mm(textPaddingY), mm(textPaddingX));
}

/// The look of a text cell: what its box shows and how its lines are set.
struct Look
{
    QString cell; ///< the box: font, colours, frame
    QString text; ///< the lines inside the box: vertical alignment
};

Look lookOf(const PreparedItem &item, TextMetrics &metrics)
{
    const TextStyle &s = item.style;
    QStringList parts;
    parts << QStringLiteral("font-family:") + cssString(s.font) << QStringLiteral("font-size:%1pt").arg(s.size)
          << QStringLiteral("line-height:%1").arg(mm(metrics.lineHeight(s), 2));
    if (s.bold)
        parts << QStringLiteral("font-weight:bold");
    if (s.italic)
        parts << QStringLiteral("font-style:italic");
    if (s.underline)
        parts << QStringLiteral("text-decoration:underline");
    parts << QStringLiteral("text-align:%1").arg(s.align == HAlign::Right    ? QStringLiteral("right")
                                                 : s.align == HAlign::Center ? QStringLiteral("center")
                                                                             : QStringLiteral("left"));
    if (s.color.isValid() && s.color != QColor(Qt::black))
        parts << QStringLiteral("color:%1").arg(s.color.name());
    if (s.background.isValid())
        parts << QStringLiteral("background:%1").arg(s.background.name());
    const QString border = QStringLiteral("%1 solid #000").arg(mm(s.frameWidth, 2));
    if (s.frame.left)
        parts << QStringLiteral("border-left:") + border;
    if (s.frame.top)
        parts << QStringLiteral("border-top:") + border;
    if (s.frame.right)
        parts << QStringLiteral("border-right:") + border;
    if (s.frame.bottom)
        parts << QStringLiteral("border-bottom:") + border;
    Look look;
    look.cell = parts.join(u';');
    if (s.valign == VAlign::Center)
        look.text = QStringLiteral("justify-content:center");
    else if (s.valign == VAlign::Bottom)
        look.text = QStringLiteral("justify-content:flex-end");
    return look;
}

QString textContent(const PreparedItem &item, const QString &textAttribute)
{
    if (item.text().isEmpty())
        return {};
    QStringList lines;
    for (const QString &line : item.lines)
        lines << line.toHtmlEscaped();
    return QStringLiteral("<div%1>%2</div>").arg(textAttribute, lines.join(QStringLiteral("<br>")));
}

QString pngData(const QImage &picture)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes(picture).toBase64());
}

// Lines, rectangles and pictures in millimetres, as the painter draws them.
QString drawing(const PreparedItem &item)
{
    const auto n = [](double v) { return number(v, 2); };
    switch (item.kind) {
    case ReportObject::Kind::Line:
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" "
                              "stroke-linecap=\"square\"/>\n")
            .arg(n(item.line.x1()), n(item.line.y1()), n(item.line.x2()), n(item.line.y2()), colour(item.lineColor),
                 n(item.lineWidth));
    case ReportObject::Kind::Rect:
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\"%7/>\n")
            .arg(n(item.rect.x()), n(item.rect.y()), n(item.rect.width()), n(item.rect.height()),
                 item.fill.isValid() ? item.fill.name() : QStringLiteral("none"),
                 item.lineWidth > 0 ? colour(item.lineColor) : QStringLiteral("none"),
                 item.lineWidth > 0 ? QStringLiteral(" stroke-width=\"%1\"").arg(n(item.lineWidth)) : QString());
    case ReportObject::Kind::Image:
        if (item.picture.isNull())
            return {};
        return QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" preserveAspectRatio=\"%5\" href=\"%6\"/>\n")
            .arg(n(item.rect.x()), n(item.rect.y()), n(item.rect.width()), n(item.rect.height()),
                 item.keepAspect ? QStringLiteral("xMidYMid meet") : QStringLiteral("none"), pngData(item.picture));
    case ReportObject::Kind::Text: break;
    }
    return {};
}

/// The distinct edges of the page's texts along one axis, the paper's own included.
class Edges
{
public:
    explicit Edges(double paper) : m_edges{0, tenths(paper)} {}
    void add(double mm) { m_edges << tenths(mm); }
    void finish()
    {
        std::sort(m_edges.begin(), m_edges.end());
        m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
    }
    int index(double mm) const { return int(std::lower_bound(m_edges.begin(), m_edges.end(), tenths(mm)) - m_edges.begin()); }
    int spans() const { return int(m_edges.size() - 1); }
    double span(int i) const { return (m_edges[i + 1] - m_edges[i]) / 10.0; }

private:
    QList<int> m_edges;
};

class HtmlWriter
{
public:
    HtmlWriter(HtmlStyle style) : style(style) {}

    QString write(const PreparedReport &report)
    {
        QString body;
        for (const PreparedPage &page : report.pages)
            body += pageHtml(page, report.paperSize);
        QString head = QStringLiteral("<meta charset=\"utf-8\">\n<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">\n"
                                      "<title>%2</title>\n")
                           .arg(contentPolicy, report.name.toHtmlEscaped());
        head += QStringLiteral("<style>\n") + commonStyle(report);
        for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
            const auto &[cell, text] = it.key();
            head += QStringLiteral("td.%1{%2}\n").arg(it.value(), cell);
            if (!text.isEmpty())
                head += QStringLiteral("td.%1>div{%2}\n").arg(it.value(), text);
        }
        head += QStringLiteral("</style>\n");
        return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n%1</head>\n<body>\n%2</body>\n</html>\n").arg(head, body);
    }

private:
    struct Cell
    {
        const PreparedItem *item;
        int row, column, rows, columns;
    };

    static QString styleAttribute(const QString &css)
    {
        return css.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(css.toHtmlEscaped());
    }

    // The cell's opening attributes and its content, the look inline or as a class.
    QString cellHtml(const PreparedItem &item)
    {
        const Look look = lookOf(item, metrics);
        if (style == HtmlStyle::Inline)
            return styleAttribute(look.cell) + u'>' + textContent(item, styleAttribute(look.text));
        const QPair<QString, QString> key{look.cell, look.text};
        auto found = classes.constFind(key);
        if (found == classes.constEnd())
            found = classes.insert(key, QStringLiteral("s%1").arg(classes.size() + 1));
        return QStringLiteral(" class=\"%1\">").arg(found.value()) + textContent(item, {});
    }

    // A text that overlaps another one cannot be a cell of the grid: it is placed over
    // the table at its own place, its look inline.
    QString freeText(const PreparedItem &item)
    {
        const Look look = lookOf(item, metrics);
        return QStringLiteral("<div class=\"free\" style=\"left:%1;top:%2;width:%3;height:%4;%5\">%6</div>\n")
            .arg(mm(item.rect.x()), mm(item.rect.y()), mm(item.rect.width()), mm(item.rect.height()),
                 look.cell.toHtmlEscaped(), textContent(item, styleAttribute(look.text)));
    }

    QString pageHtml(const PreparedPage &page, QSizeF paper)
    {
        const QRectF sheet(QPointF(0, 0), paper);
        auto inTenths = [&](const PreparedItem &item) {
            const QRectF box = item.rect.intersected(sheet);
            return QRect(QPoint(tenths(box.left()), tenths(box.top())), QPoint(tenths(box.right()) - 1, tenths(box.bottom()) - 1));
        };
        // The texts of the grid: each one that overlaps none placed before it.
        QList<const PreparedItem *> texts;
        QList<QRect> boxes;
        QString drawings, free;
        Edges columns(paper.width()), rows(paper.height());
        for (const PreparedItem &item : page.items) {
            if (item.kind != ReportObject::Kind::Text) {
                drawings += drawing(item);
                continue;
            }
            const QRect box = inTenths(item);
            if (box.isEmpty())
                continue;
            if (texts.size() >= largestGridTexts ||
                std::any_of(boxes.begin(), boxes.end(), [&](const QRect &other) { return other.intersects(box); })) {
                free += freeText(item);
                continue;
            }
            texts.append(&item);
            boxes.append(box);
            const QRectF mm = item.rect.intersected(sheet);
            columns.add(mm.left());
            columns.add(mm.right());
            rows.add(mm.top());
            rows.add(mm.bottom());
        }
        columns.finish();
        rows.finish();
        if (qint64(columns.spans()) * rows.spans() > largestGridCells) {
            for (const PreparedItem *item : std::as_const(texts))
                free += freeText(*item);
            texts.clear();
            columns = Edges(paper.width());
            rows = Edges(paper.height());
            columns.finish();
            rows.finish();
        }

        // Each text takes the grid cells between its edges.
        const int width = columns.spans(), height = rows.spans();
        QList<int> owner(qsizetype(width) * height, -1);
        QList<Cell> cells;
        for (const PreparedItem *item : texts) {
            const QRectF box = item->rect.intersected(sheet);
            Cell cell{item, rows.index(box.top()), columns.index(box.left()), 0, 0};
            cell.rows = rows.index(box.bottom()) - cell.row;
            cell.columns = columns.index(box.right()) - cell.column;
            for (int r = cell.row; r < cell.row + cell.rows; ++r)
                for (int c = cell.column; c < cell.column + cell.columns; ++c)
                    owner[r * width + c] = int(cells.size());
            cells.append(cell);
        }

        QString html = QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                           .arg(mm(paper.width()), mm(paper.height()));
        if (!drawings.isEmpty())
            html += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n%5</svg>\n")
                        .arg(mm(paper.width()), mm(paper.height()), number(paper.width(), 2), number(paper.height(), 2),
                             drawings);
        html += QStringLiteral("<table class=\"page\" style=\"width:%1;height:%2\">\n<colgroup>")
                    .arg(mm(paper.width()), mm(paper.height()));
        for (int c = 0; c < width; ++c)
            html += QStringLiteral("<col style=\"width:%1\">").arg(mm(columns.span(c)));
        html += QStringLiteral("</colgroup>\n");
        for (int r = 0; r < height; ++r) {
            html += QStringLiteral("<tr style=\"height:%1\">").arg(mm(rows.span(r)));
            for (int c = 0; c < width;) {
                const int o = owner[r * width + c];
                if (o >= 0) {
                    const Cell &cell = cells[o];
                    if (cell.row == r) {
                        html += QStringLiteral("<td colspan=\"%1\"").arg(cell.columns);
                        if (cell.rows > 1)
                            html += QStringLiteral(" rowspan=\"%1\"").arg(cell.rows);
                        html += cellHtml(*cell.item) + QStringLiteral("</td>");
                    }
                    c += cell.columns;
                    continue;
                }
                int run = 1;
                while (c + run < width && owner[r * width + c + run] < 0)
                    ++run;
                html += QStringLiteral("<td colspan=\"%1\"></td>").arg(run);
                c += run;
            }
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n") + free + QStringLiteral("</div>\n");
        return html;
    }

    HtmlStyle style;
    TextMetrics metrics;
    QMap<QPair<QString, QString>, QString> classes;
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
