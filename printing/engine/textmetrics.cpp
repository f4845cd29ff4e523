/*
 * Measures text in millimetres for the report engine by measuring fonts on one shared 1-pixel
 * image set to 1200 dots per inch and scaling those reference pixels to millimetres. TextMetrics
 * keeps one font and its metrics per style key, and lineHeight, layOut and overflows all read that
 * cache. styleFont and deviceFont build fonts without the cache. deviceFont also resizes the font
 * so that a painter on any device draws the style at a given number of pixels per millimetre.
 */
#include "printing/engine/textmetrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QTextLayout>

namespace vtl::report {

namespace {

constexpr double referenceDpi = 1200;
constexpr double millimetresPerInch = 25.4;

// A device of 1200 dots per inch that fonts are measured on.
const QImage &referenceDevice()
{
    // Built once on first use and shared by every Entry and every QTextLayout. 1200 / 25.4 * 1000
    // + 0.5 = 47244.6, so both axes get 47244 dots per metre.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = int(referenceDpi / millimetresPerInch * 1000 + 0.5);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

// 1200 reference pixels give 25.4 mm, and 600 give 12.7 mm.
double toMillimetres(double referencePixels)
{
    return referencePixels * millimetresPerInch / referenceDpi;
}

// Font, size and the three flags all go into the key, so styles that differ in any of them get
// separate cache entries.
QString styleKey(const TextStyle &style)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(style.font).arg(style.size).arg(style.bold).arg(style.italic).arg(style.underline);
}

} // namespace

struct TextMetrics::Entry
{
    // The font is kept beside its metrics because QTextLayout needs the font itself when a
    // paragraph wraps.
    explicit Entry(const QFont &font) : font(font), metrics(font, &referenceDevice()) {}
    QFont font;
    QFontMetricsF metrics;
};

QFont styleFont(const TextStyle &style)
{
    QFont font(style.font);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QFont deviceFont(const TextStyle &style, double pixelsPerMm, const QPaintDevice &device)
{
    // At 4 pixels per mm on a 96 dpi device, 10 pt becomes 10 * 4 * 25.4 / 96 = 10.58 pt, which
    // the device draws 14.1 pixels tall: the same as 10 pt (3.53 mm) at 4 px/mm.
    QFont font = styleFont(style);
    // A point is 1/72 inch: at `pixelsPerMm` it is pixelsPerMm * 25.4 / 72 pixels, while
    // the device turns points into pixels at its own resolution.
    font.setPointSizeF(style.size * pixelsPerMm * millimetresPerInch / device.logicalDpiY());
    return font;
}

TextMetrics::TextMetrics() = default;
TextMetrics::~TextMetrics() = default;

TextMetrics::Entry &TextMetrics::entry(const TextStyle &style)
{
    // The Entry lives on the heap, so the reference returned stays valid when later lookups grow
    // the hash.
    std::shared_ptr<Entry> &slot = m_entries[styleKey(style)];
    if (!slot)
        slot = std::make_shared<Entry>(styleFont(style));
    return *slot;
}

double TextMetrics::lineHeight(const TextStyle &style)
{
    return toMillimetres(entry(style).metrics.lineSpacing());
}

QStringList TextMetrics::layOut(const QString &text, const TextStyle &style, double width)
{
    // Lines split at each \n, and a trailing \r is dropped, so CRLF text gives the same lines as
    // LF text.
    QStringList paragraphs = text.split(u'\n');
    for (QString &paragraph : paragraphs) {
        if (paragraph.endsWith(u'\r'))
            paragraph.chop(1);
    }
    if (!style.wrap)
        return paragraphs;

    Entry &e = entry(style);
    // The room inside the padding, in reference pixels and never below zero: a 50 mm box leaves
    // 48.8 mm, about 2305.5 pixels.
    const double room = std::max(0.0, width - 2 * textPaddingX) * referenceDpi / millimetresPerInch;
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        // Empty paragraphs, and paragraphs that fit, stay one line each without running a layout.
        if (paragraph.isEmpty() || e.metrics.horizontalAdvance(paragraph) <= room) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, e.font, &referenceDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            // Trimmed so the space where a line breaks belongs to neither line.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}

bool TextMetrics::overflows(const QStringList &lines, const TextStyle &style, double width)
{
    Entry &e = entry(style);
    const double room = (width - 2 * textPaddingX) * referenceDpi / millimetresPerInch;
    for (const QString &line : lines) {
        if (!line.isEmpty() && e.metrics.horizontalAdvance(line) > room)
            return true;
    }
    return false;
}

} // namespace vtl::report
