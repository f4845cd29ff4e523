#pragma once
#include "printing/engine/reporttemplate.h"

#include <QFont>
#include <QHash>
#include <QStringList>

#include <memory>

class QFontMetricsF;
class QPaintDevice;

namespace vtl::report {

/// Room between a text object's box and its text, in millimetres.
inline constexpr double textPaddingX = 0.6;
inline constexpr double textPaddingY = 0.3;

/// The font of a text style at its point size. Hinting is off, so that a text measures
/// the same on paper, in PDF and in the preview at any zoom.
QFont styleFont(const TextStyle &style);

/// The font to paint a style with on a device where one millimetre is `pixelsPerMm`
/// device pixels.
QFont deviceFont(const TextStyle &style, double pixelsPerMm, const QPaintDevice &device);

/// Measures texts in millimetres on a fine reference device, one cached font per style.
class TextMetrics
{
public:
    TextMetrics();
    ~TextMetrics();

    /// Height of one line of the style.
    double lineHeight(const TextStyle &style);
    /// The text broken into the lines it prints as in a box `width` mm wide: at its line
    /// breaks, and at word boundaries (inside a word when it is longer) with wrap.
    QStringList layOut(const QString &text, const TextStyle &style, double width);
    /// Whether a line is wider than the room in a box `width` mm wide.
    bool overflows(const QStringList &lines, const TextStyle &style, double width);

private:
    struct Entry;
    Entry &entry(const TextStyle &style);
    QHash<QString, std::shared_ptr<Entry>> m_entries;
};

} // namespace vtl::report
