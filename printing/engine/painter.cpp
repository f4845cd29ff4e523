/*
 * Turns prepared pages into QPainter calls for the screen, images, printers and PDF files.
 * paintPage saves the painter's state, turns on smooth rendering and hands each item to
 * PagePainter. PagePainter maps millimetres to device pixels as origin + mm * scale and draws the
 * item according to its kind. paintPages checks the page numbers before it touches the device,
 * gives the device the report's paper without margins, and paints the pages with a new device page
 * between each two. writePdf and renderPage build their own devices and reuse the same page
 * painting.
 */
#include "printing/engine/painter.h"

#include "printing/engine/textmetrics.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <stdexcept>

namespace vtl::report {

namespace {

constexpr double millimetresPerInch = 25.4;

QPen pen(const QColor &colour, double widthMm, double pixelsPerMm)
{
    QPen p(colour.isValid() ? colour : QColor(Qt::black));
    // A pen is never thinner than half a device pixel, so hairlines stay visible. An invalid
    // colour is drawn black.
    p.setWidthF(std::max(widthMm * pixelsPerMm, 0.5));
    p.setCapStyle(Qt::SquareCap);
    return p;
}

Qt::Alignment horizontal(HAlign align)
{
    switch (align) {
    case HAlign::Center: return Qt::AlignHCenter;
    case HAlign::Right: return Qt::AlignRight;
    case HAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// Draws the items of one page at a fixed scale and origin. The TextMetrics member supplies the
// line height for text items.
class PagePainter
{
public:
    PagePainter(QPainter &painter, double pixelsPerMm, QPointF origin)
        : p(painter), scale(pixelsPerMm), origin(origin)
    {
    }

    void paint(const PreparedItem &item)
    {
        switch (item.kind) {
        case ReportObject::Kind::Text: text(item); break;
        case ReportObject::Kind::Line:
            p.setPen(pen(item.lineColor, item.lineWidth, scale));
            p.drawLine(QLineF(at(item.line.p1()), at(item.line.p2())));
            break;
        case ReportObject::Kind::Rect:
            // The fill is painted only for a valid colour and the outline only for a positive
            // width. NoBrush stops drawRect from filling the box again with the painter's current
            // brush.
            if (item.fill.isValid())
                p.fillRect(box(item.rect), item.fill);
            if (item.lineWidth > 0) {
                p.setPen(pen(item.lineColor, item.lineWidth, scale));
                p.setBrush(Qt::NoBrush);
                p.drawRect(box(item.rect));
            }
            break;
        case ReportObject::Kind::Image: picture(item); break;
        }
    }

private:
    QPointF at(QPointF mm) const { return origin + mm * scale; }
    QRectF box(const QRectF &mm) const { return QRectF(at(mm.topLeft()), mm.size() * scale); }

    void text(const PreparedItem &item)
    {
        const TextStyle &s = item.style;
        const QRectF area = box(item.rect);
        if (s.background.isValid())
            p.fillRect(area, s.background);
        // When there are no lines, or only one empty line, no text is drawn, but the background
        // and the frame still are.
        if (!item.lines.isEmpty() && !(item.lines.size() == 1 && item.lines.front().isEmpty())) {
            const QFont font = deviceFont(s, scale, *p.device());
            p.setFont(font);
            p.setPen(s.color.isValid() ? s.color : QColor(Qt::black));
            const double lineHeight = metrics.lineHeight(s) * scale;
            const double padX = textPaddingX * scale;
            const double padY = textPaddingY * scale;
            const double textHeight = lineHeight * double(item.lines.size());
            // Top alignment starts after the padding, Center ignores the padding, and Bottom ends
            // above the padding. For example, with an area top of 0, a height of 100 px, a text
            // height of 40 px and padY of 5, the text starts at 5, 30 and 55.
            double top = area.top() + padY;
            if (s.valign == VAlign::Center)
                top = area.top() + (area.height() - textHeight) / 2;
            else if (s.valign == VAlign::Bottom)
                top = area.bottom() - padY - textHeight;
            // The clip is set between save and restore so that it does not carry over to the items
            // drawn later.
            if (item.clip) {
                p.save();
                p.setClipRect(area, Qt::IntersectClip);
            }
            // Each line gets its own rectangle, one line high, and is centred vertically in it.
            // TextDontClip lets text run past that rectangle, and only item.clip bounds it to the
            // area.
            const int flags = int(horizontal(s.align) | Qt::AlignVCenter) | Qt::TextDontClip;
            for (const QString &line : item.lines) {
                // The width is never negative, even when the padding is wider than the box.
                p.drawText(QRectF(area.left() + padX, top, std::max(0.0, area.width() - 2 * padX), lineHeight), flags, line);
                top += lineHeight;
            }
            if (item.clip)
                p.restore();
        }
        // The frame is drawn after the text, in black at frameWidth, on each side whose flag is
        // set.
        if (s.frame.any()) {
            p.setPen(pen(Qt::black, s.frameWidth, scale));
            if (s.frame.left)
                p.drawLine(area.topLeft(), area.bottomLeft());
            if (s.frame.top)
                p.drawLine(area.topLeft(), area.topRight());
            if (s.frame.right)
                p.drawLine(area.topRight(), area.bottomRight());
            if (s.frame.bottom)
                p.drawLine(area.bottomLeft(), area.bottomRight());
        }
    }

    void picture(const PreparedItem &item)
    {
        if (item.picture.isNull())
            return;
        QRectF target = box(item.rect);
        if (item.keepAspect) {
            // The picture is scaled to fit the box and centred in it. For example, 200x100 pixels
            // in a 100x100 box become 100x50, placed 25 below the box's top.
            const QSizeF fitted = QSizeF(item.picture.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
        }
        p.drawImage(target, item.picture);
    }

    QPainter &p;
    double scale;
    QPointF origin;
    TextMetrics metrics;
};

QPageLayout paperLayout(const PreparedReport &report)
{
    const QSizeF paper = report.paperSize;
    // QPageSize is given the portrait size and the orientation carries the turn. For example, a
    // 297x210 paper becomes 210x297 in landscape. FuzzyMatch lets a size near a standard paper map
    // to that paper.
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm, QPointF origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PagePainter pagePainter(painter, pixelsPerMm, origin);
    for (const PreparedItem &item : page.items)
        pagePainter.paint(item);
    painter.restore();
}

void paintPages(const PreparedReport &report, QPagedPaintDevice &device, const QList<int> &pages)
{
    // Every page number is checked before the layout is set or the painter begins, so nothing
    // reaches the device for a bad range.
    if (pages.isEmpty())
        throw std::runtime_error("There is no page to print in the range asked for.");
    for (int page : pages) {
        if (page < 1 || page > report.pageCount())
            throw std::runtime_error(
                QStringLiteral("The report has no page %1; it has %2.").arg(page).arg(report.pageCount()).toStdString());
    }
    if (!device.setPageLayout(paperLayout(report))) {
        // A printer refusing margins of 0 still takes the paper and its orientation.
        device.setPageSize(paperLayout(report).pageSize());
        device.setPageOrientation(paperLayout(report).orientation());
    }
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Printing could not start: the printer or file does not accept the pages.");
    // The device is scaled from its logical DPI. paintPage's default origin of (0,0) matches the
    // zero-margin layout set above.
    const double pixelsPerMm = device.logicalDpiY() / millimetresPerInch;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // newPage is called only between pages. The painter is ended before the throw so the
        // device is closed.
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw std::runtime_error("Printing stopped: the printer or file took no further page.");
        }
        // The page numbers are 1-based, so one is subtracted to index report.pages.
        paintPage(painter, report.pages[pages[i] - 1], pixelsPerMm);
    }
    if (!painter.end())
        throw std::runtime_error("Printing failed while the pages were sent.");
}

void writePdf(const PreparedReport &report, const QString &path)
{
    if (report.pageCount() == 0)
        throw std::runtime_error("The report has no pages.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()).toStdString());
    {
        // The writer is scoped so that it is destroyed before the file is committed. QSaveFile
        // replaces the target only on commit, so a failure leaves any earlier file in place.
        QPdfWriter writer(&file);
        writer.setTitle(report.name);
        writer.setCreator(QStringLiteral("Vantorel"));
        QList<int> pages;
        for (int page = 1; page <= report.pageCount(); ++page)
            pages.append(page);
        paintPages(report, writer, pages);
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()).toStdString());
}

QImage renderPage(const PreparedReport &report, int pageIndex, double dpi)
{
    const double pixelsPerMm = dpi / millimetresPerInch;
    // Each side is rounded to the nearest pixel. For example, A4 at 254 dpi is 10 px/mm, which
    // gives 2100x2970 pixels.
    QImage image(QSize(int(report.paperSize.width() * pixelsPerMm + 0.5), int(report.paperSize.height() * pixelsPerMm + 0.5)),
                 QImage::Format_ARGB32_Premultiplied);
    // The image records its resolution. For example, 10 px/mm is stored as 10000 dots per metre.
    const int dotsPerMetre = int(pixelsPerMm * 1000 + 0.5);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    // An index outside the report still returns a blank white page of the paper's size.
    if (pageIndex >= 0 && pageIndex < report.pageCount()) {
        QPainter painter(&image);
        paintPage(painter, report.pages[pageIndex], pixelsPerMm);
    }
    return image;
}

} // namespace vtl::report
