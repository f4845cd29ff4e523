/*
 * Paints one page of a prepared report onto a widget. The paper's pixel size comes from the
 * report's paper in millimetres, the screen's logical DPI and the zoom. The paper is centred
 * across the widget inside a desk margin and drawn through paintPage. Each setter stores its state
 * and schedules a repaint. The setters that change the paper's pixel size (setReport, setZoom)
 * also refresh the size hint and resize the widget to match it. toWidget converts page millimetres
 * to widget pixels, and both the page and the mark are placed with it.
 */
#include "printing/engine/pageview.h"

#include "printing/engine/painter.h"

#include <QPainter>

namespace vtl::report {

namespace {

// Grey desk around the paper, in pixels.
constexpr int deskMargin = 16;
constexpr double millimetresPerInch = 25.4;

} // namespace

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PageView::setReport(const PreparedReport *report)
{
    m_report = report;
    // The page and the mark belonged to the previous report, so they are reset to the first page
    // and no mark.
    m_page = 0;
    m_mark = {};
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setPage(int index)
{
    m_page = index;
    update();
}

void PageView::setZoom(double zoom)
{
    // Keeps the zoom within 0.1 to 8.0. For example, a request for 20 shows the paper at eight
    // times its real size.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setMark(const QRectF &area)
{
    m_mark = area;
    update();
}

double PageView::pixelsPerMm() const
{
    return logicalDpiX() / millimetresPerInch * m_zoom;
}

QSizeF PageView::paperPixels(double zoom) const
{
    // With no report an A4 sheet (210 x 297 mm) is assumed, so sizeHint still gives a usable size.
    const QSizeF paper = m_report ? m_report->paperSize : QSizeF(210, 297);
    return paper * (logicalDpiX() / millimetresPerInch * zoom);
}

double PageView::zoomToFitWidth(int roomWidth) const
{
    const double full = paperPixels(1).width();
    // The desk margin on both sides is taken out of the room. For example, a room of 832 px and a
    // paper 800 px wide at zoom 1 give (832 - 32) / 800 = 1.0. A paper with no width gives 1.
    return full > 0 ? double(roomWidth - 2 * deskMargin) / full : 1;
}

double PageView::zoomToFitPage(QSize room) const
{
    const QSizeF full = paperPixels(1);
    if (full.isEmpty())
        return 1;
    return std::min(double(room.width() - 2 * deskMargin) / full.width(),
                    double(room.height() - 2 * deskMargin) / full.height());
}

QPointF PageView::toWidget(QPointF mm) const
{
    // The paper is centred when the widget is wider than the paper, but it never starts closer to
    // the left edge than the desk margin.
    const double x = std::max(double(deskMargin), (width() - paperPixels(m_zoom).width()) / 2);
    return QPointF(x, deskMargin) + mm * pixelsPerMm();
}

QSize PageView::sizeHint() const
{
    const QSizeF paper = paperPixels(m_zoom);
    return QSize(int(paper.width()) + 2 * deskMargin, int(paper.height()) + 2 * deskMargin);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x86, 0x8c));
    if (!m_report)
        return;
    const QPointF origin = toWidget({0, 0});
    const QRectF paper(origin, paperPixels(m_zoom));
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 70));
    painter.fillRect(paper, Qt::white);
    // An out-of-range page index leaves the paper blank white. The clip keeps items inside the
    // paper.
    if (m_page >= 0 && m_page < m_report->pageCount()) {
        painter.save();
        painter.setClipRect(paper);
        paintPage(painter, m_report->pages[m_page], pixelsPerMm(), origin);
        painter.restore();
    }
    if (!m_mark.isEmpty()) {
        const QRectF area(toWidget(m_mark.topLeft()), m_mark.size() * pixelsPerMm());
        painter.fillRect(area, QColor(255, 221, 0, 90));
        painter.setPen(QPen(QColor(230, 126, 34), 2));
        painter.drawRect(area);
    }
}

} // namespace vtl::report
