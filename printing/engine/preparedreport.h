#pragma once
#include "printing/engine/reporttemplate.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

namespace vtl::report {

/// One object placed on a prepared page with its final text, in millimetres from the
/// paper's top left corner.
struct PreparedItem
{
    ReportObject::Kind kind = ReportObject::Kind::Text;
    QRectF rect;
    /// Text: its lines as laid out (wrapped, or split at line breaks).
    QStringList lines;
    TextStyle style;
    /// Text: a line is wider than the box, so painting keeps it inside.
    bool clip = false;
    /// Line: from and to; line and rect: pen and fill.
    QLineF line;
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;
    QColor fill;
    QImage picture;
    bool keepAspect = true;

    /// The text as one string, lines joined by "\n".
    QString text() const { return lines.join(u'\n'); }
};

struct PreparedPage
{
    QList<PreparedItem> items;
};

/// A report laid out into pages: what the painter, the preview and the HTML export
/// show. The page count is known before anything is painted.
struct PreparedReport
{
    QString name;
    QSizeF paperSize = {210, 297}; ///< mm, orientation applied
    bool landscape = false;
    QList<PreparedPage> pages;
    /// Expressions that failed, one line each ("line 3 of band detail: ...").
    QStringList warnings;

    int pageCount() const { return int(pages.size()); }
};

} // namespace vtl::report
