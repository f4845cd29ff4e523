#pragma once
#include "printing/engine/preparedreport.h"

#include <QImage>
#include <QPointF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace vtl::report {

/// Paints one prepared page: one millimetre is `pixelsPerMm` device pixels and the
/// paper's top left corner is at `origin` (device pixels).
void paintPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm, QPointF origin = {});

/// Paints report pages (1-based numbers, in the order given) onto a paged device, the
/// printer or a PDF writer alike: the device gets the report's paper without margins,
/// one device page per page listed. Throws std::runtime_error with a message for the
/// user when there is no such page or the device cannot start or take the pages.
void paintPages(const PreparedReport &report, QPagedPaintDevice &device, const QList<int> &pages);

/// Writes every page to a PDF file; throws std::runtime_error.
void writePdf(const PreparedReport &report, const QString &path);

/// One page as an image at `dpi` on white paper (0-based page index).
QImage renderPage(const PreparedReport &report, int pageIndex, double dpi);

} // namespace vtl::report
