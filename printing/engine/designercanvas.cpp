/*
 * Draws a report template's bands and objects at a chosen zoom and turns mouse and key input into
 * edits on the shared DesignerDocument. Page positions are kept in millimetres from the paper's
 * top left; pixelsPerMm and the fixed desk border convert them to widget pixels and back, so hit
 * tests and painting use the same geometry. A mouse press chooses a drag kind and opens a document
 * gesture; each move recomputes the edit from the press point and the starting box; the release
 * closes the gesture, which makes the whole drag one undo step. Every document change resizes and
 * repaints the canvas.
 */
#include "printing/engine/designercanvas.h"

#include "printing/engine/painter.h"
#include "printing/engine/textmetrics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vtl::report {

namespace {

constexpr double millimetresPerInch = 25.4;
// Room around the paper on the desk, in pixels.
constexpr int desk = 24;
// Half the size of the selection handle and the reach of a band's lower edge (mm).
constexpr double handleHalf = 1.2;
// Only the edge of an unselected object is hit when no object lies under the press; bands are set
// 4.5 mm apart, so normally one edge at most is in reach.
constexpr double edgeReach = 1.0;
// Must match the caption room DesignerDocument::bandTop leaves above each band, because the
// caption is painted into exactly that strip.
constexpr double captionStrip = 4.5;

const QColor deskColour(0x8a, 0x93, 0x9c);
const QColor captionColour(0xe6, 0xeb, 0xf0);
const QColor selectedCaptionColour(0xc4, 0xd8, 0xf0);
const QColor gridColour(0xd5, 0xdb, 0xe1);
const QColor selectionColour(0x1e, 0x6f, 0xd9);

// An object as the printer would show it at its place on the designer's page, its
// expressions as written.
PreparedItem designItem(const ReportObject &o, QPointF bandOrigin, TextMetrics &metrics)
{
    // Positions are in page millimetres, so paintPage later scales them with the canvas scale and
    // the desk offset.
    PreparedItem item;
    item.kind = o.kind;
    item.rect = QRectF(bandOrigin + QPointF(o.x, o.y), QSizeF(o.w, o.h));
    item.style = o.style;
    item.lineWidth = o.lineWidth;
    item.lineColor = o.lineColor;
    item.fill = o.fill;
    item.keepAspect = o.keepAspect;
    switch (o.kind) {
    case ReportObject::Kind::Text:
        // Text is laid out to the object's width with its expressions unexpanded, and it is
        // clipped to its box.
        item.lines = metrics.layOut(o.text, o.style, o.w);
        item.clip = true;
        break;
    case ReportObject::Kind::Line:
        item.line = QLineF(bandOrigin + QPointF(o.x, o.y), bandOrigin + QPointF(o.x2, o.y2));
        break;
    case ReportObject::Kind::Rect: break;
    // The picture bytes are decoded again on every paint.
    case ReportObject::Kind::Image: item.picture = QImage::fromData(o.picture); break;
    }
    return item;
}

} // namespace

DesignerCanvas::DesignerCanvas(DesignerDocument *document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // updateGeometry lets the scroll area see the new size hint, and resize is still needed
    // because the scroll area does not resize this widget itself.
    connect(m_document, &DesignerDocument::changed, this, [this] {
        updateGeometry();
        resize(sizeHint());
        update();
    });
}

void DesignerCanvas::setZoom(double zoom)
{
    // Out-of-range requests are clamped, not refused: 10 gives 4.0 and 0 gives 0.25.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    resize(sizeHint());
    update();
}

double DesignerCanvas::pixelsPerMm() const
{
    // At 96 logical dpi and zoom 1 this is 96 / 25.4, about 3.78 pixels per millimetre.
    return m_zoom * logicalDpiX() / millimetresPerInch;
}

void DesignerCanvas::setPlacing(std::optional<ReportObject::Kind> kind)
{
    m_placing = kind;
    // The cross cursor marks placing mode; mouseMoveEvent leaves it alone until placing ends.
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

double DesignerCanvas::paperHeight() const
{
    const ReportTemplate &t = m_document->reportTemplate();
    const int last = int(t.bands.size());
    // With no bands the paper holds only the top and bottom margins. Example: top 10, bottom 10
    // and one band of 20 gives bandTop(0) = 14.5, so the content is 14.5 + 20 + 10 = 44.5, and the
    // paper keeps the page height when that is larger.
    const double content = (last > 0 ? m_document->bandTop(last - 1) + t.bands.back().height : t.page.top) + t.page.bottom;
    return std::max(content, t.page.height);
}

QSize DesignerCanvas::sizeHint() const
{
    const double scale = pixelsPerMm();
    // Example: a 210 mm wide page at 3.78 px/mm is 793 pixels, plus 48 for the desk on both sides.
    return QSize(int(m_document->reportTemplate().page.width * scale) + 2 * desk, int(paperHeight() * scale) + 2 * desk);
}

QPoint DesignerCanvas::widgetPoint(int band, QPointF mm) const
{
    // The horizontal origin is the left margin, the same one bandRectMm uses, so the result agrees
    // with pagePoint's inverse.
    const QPointF page(m_document->reportTemplate().page.left + mm.x(), m_document->bandTop(band) + mm.y());
    return (QPointF(desk, desk) + page * pixelsPerMm()).toPoint();
}

QPointF DesignerCanvas::pagePoint(QPointF widget) const
{
    return (widget - QPointF(desk, desk)) / pixelsPerMm();
}

QRectF DesignerCanvas::bandRectMm(int band) const
{
    const ReportTemplate &t = m_document->reportTemplate();
    // A band spans the width between the left and right margins.
    return QRectF(t.page.left, m_document->bandTop(band), t.page.width - t.page.left - t.page.right, t.bands[band].height);
}

QRectF DesignerCanvas::handleMm() const
{
    const ReportObject *o = m_document->selectedObject();
    if (!o)
        return {};
    const QPointF origin = bandRectMm(m_document->selection().band).topLeft();
    // The handle sits on a line's second end, which is the end a Resize drag moves, or on a box's
    // lower right corner.
    const QPointF corner = o->kind == ReportObject::Kind::Line ? QPointF(o->x2, o->y2) : QPointF(o->x + o->w, o->y + o->h);
    return QRectF(origin + corner - QPointF(handleHalf, handleHalf), QSizeF(2 * handleHalf, 2 * handleHalf));
}

int DesignerCanvas::objectAt(int band, QPointF pageMm) const
{
    const Band &b = m_document->reportTemplate().bands[band];
    const QPointF inBand = pageMm - bandRectMm(band).topLeft();
    // Walking from the end finds the object painted last, which lies on top.
    for (int i = int(b.objects.size()) - 1; i >= 0; --i) {
        // A line is hit within a millimetre of it.
        const QRectF box = DesignerDocument::objectBox(b.objects[i]).adjusted(-0.8, -0.8, 0.8, 0.8);
        if (box.contains(inBand))
            return i;
    }
    return -1;
}

void DesignerCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), deskColour);
    const double scale = pixelsPerMm();
    const ReportTemplate &t = m_document->reportTemplate();
    const QRectF paper(desk, desk, t.page.width * scale, paperHeight() * scale);
    // The shadow is the paper shifted by 3 pixels, painted first so the paper covers most of it.
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(paper, Qt::white);
    // Each band paints its own caption, grid and objects; the selection is painted last so it
    // stays above them.
    for (int band = 0; band < t.bands.size(); ++band)
        paintBand(painter, band);
    // The margins, for orientation.
    QPen margin(QColor(0xb8, 0xc2, 0xcc), 1, Qt::DotLine);
    painter.setPen(margin);
    // The lower margin is measured from the painted paper's bottom, so it moves down when the
    // bands make the paper longer than the page.
    painter.drawRect(QRectF(QPointF(desk + t.page.left * scale, desk + t.page.top * scale),
                            QPointF(desk + (t.page.width - t.page.right) * scale, paper.bottom() - t.page.bottom * scale)));
    paintSelection(painter);
}

void DesignerCanvas::paintBand(QPainter &painter, int band)
{
    const double scale = pixelsPerMm();
    const Band &b = m_document->reportTemplate().bands[band];
    const QRectF area = bandRectMm(band);
    const auto px = [&](QRectF mm) { return QRectF(QPointF(desk, desk) + mm.topLeft() * scale, mm.size() * scale); };
    const bool selected = m_document->selection().band == band;

    const QRectF caption = px(QRectF(area.left(), area.top() - captionStrip, area.width(), captionStrip));
    // The caption is highlighted only when the band itself is selected, not an object in it.
    painter.fillRect(caption, selected && m_document->selection().isBand() ? selectedCaptionColour : captionColour);
    QFont font = painter.font();
    // The font follows the zoom but never goes below 9 pixels.
    font.setPixelSize(std::max(9, int(2.6 * scale)));
    painter.setFont(font);
    painter.setPen(QColor(0x3a, 0x48, 0x56));
    QString title = bandTitle(b.type);
    if (!b.dataset.isEmpty())
        title += QStringLiteral(": ") + b.dataset;
    painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, title);

    // The grid: a dot every 5 mm, so that the 1 mm snap has landmarks.
    const QRectF body = px(area);
    painter.setPen(QPen(gridColour, 1));
    // Dots start 5 mm in and stop before the band's edges.
    for (double y = 5; y < area.height(); y += 5)
        for (double x = 5; x < area.width(); x += 5)
            painter.drawPoint(QPointF(body.left() + x * scale, body.top() + y * scale));

    PreparedPage page;
    // One TextMetrics serves all objects of the band.
    TextMetrics metrics;
    for (const ReportObject &o : b.objects)
        page.items.append(designItem(o, area.topLeft(), metrics));
    painter.save();
    // Objects that reach past the band are cut off one pixel outside its body.
    painter.setClipRect(body.adjusted(-1, -1, 1, 1));
    paintPage(painter, page, scale, QPointF(desk, desk));
    // Objects that print nothing visible get a faint outline, so they can be found.
    painter.setPen(QPen(QColor(0xa0, 0xaa, 0xb4), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    for (const ReportObject &o : b.objects) {
        // Lines, rectangles with a border and objects with any frame side already show their
        // extent.
        if (o.kind != ReportObject::Kind::Line && !(o.kind == ReportObject::Kind::Rect && o.lineWidth > 0) && !o.style.frame.any())
            painter.drawRect(px(QRectF(area.topLeft() + QPointF(o.x, o.y), QSizeF(o.w, o.h))));
    }
    painter.restore();
    painter.setPen(QPen(QColor(0x9a, 0xa6, 0xb2), 1, Qt::DashLine));
    // The dashed lower edge marks where a band height drag can start.
    painter.drawLine(body.bottomLeft(), body.bottomRight());
}

void DesignerCanvas::paintSelection(QPainter &painter)
{
    const ReportObject *o = m_document->selectedObject();
    if (!o)
        return;
    const double scale = pixelsPerMm();
    const QPointF origin = bandRectMm(m_document->selection().band).topLeft();
    const QRectF box = DesignerDocument::objectBox(*o).translated(origin);
    painter.setPen(QPen(selectionColour, 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // The selection box is one pixel larger on each side so that it does not cover the object's
    // own border.
    painter.drawRect(QRectF(QPointF(desk, desk) + box.topLeft() * scale, box.size() * scale).adjusted(-1, -1, 1, 1));
    const QRectF handle = handleMm();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(selectionColour);
    painter.drawRect(QRectF(QPointF(desk, desk) + handle.topLeft() * scale, handle.size() * scale));
}

void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Focus is taken so that the arrow and Delete keys reach keyPressEvent after a click.
    setFocus(Qt::MouseFocusReason);
    const QPointF mm = pagePoint(event->position());
    m_pressMm = mm;
    m_drag = Drag::None;
    // bandAt counts a band's caption strip as part of it, so a click on a caption also finds that
    // band.
    const int band = m_document->bandAt(mm.y());
    if (m_placing) {
        // A click outside every band keeps placing mode active.
        if (band >= 0) {
            const ReportObject::Kind kind = *m_placing;
            // Placing ends before the object is added. The point is made relative to the band; a
            // click on the caption gives a negative y, which addObject clamps to 0.
            setPlacing(std::nullopt);
            m_document->addObject(band, kind, mm - bandRectMm(band).topLeft());
            emit placed();
        }
        return;
    }
    // The handle is tested first, so it wins even where it overlaps another object.
    if (m_document->selectedObject() && handleMm().contains(mm)) {
        m_drag = Drag::Resize;
    } else if (band >= 0 && mm.y() >= bandRectMm(band).top() && objectAt(band, mm) >= 0) {
        m_document->select({band, objectAt(band, mm)});
        m_drag = Drag::Move;
    } else {
        // Near the lower edge of a band (its own or the one above the caption) drags its height.
        int edge = -1;
        for (int i = 0; i < m_document->reportTemplate().bands.size(); ++i) {
            // When several edges are in reach the last band wins.
            if (std::abs(bandRectMm(i).bottom() - mm.y()) <= edgeReach)
                edge = i;
        }
        if (edge >= 0) {
            m_document->select({edge, -1});
            m_drag = Drag::BandHeight;
            // The height at the press is kept, because every move sets the height from it plus the
            // total offset.
            m_startHeight = m_document->reportTemplate().bands[edge].height;
            m_document->beginGesture();
            return;
        }
        // band is -1 outside every band, and select turns that into an empty selection.
        m_document->select({band, -1});
        return;
    }
    const ReportObject *o = m_document->selectedObject();
    // The start box and line end are kept so each move applies the total offset to them, and
    // snapping does not add up over many small moves.
    m_startBox = DesignerDocument::objectBox(*o);
    m_startEnd = QPointF(o->x2, o->y2);
    // Within a gesture the document takes no undo snapshot per move; endGesture stores one for the
    // whole drag.
    m_document->beginGesture();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF mm = pagePoint(event->position());
    if (m_drag == Drag::None) {
        if (!m_placing) {
            // Without a drag only the cursor changes, showing the resize cursor over the handle.
            const bool onHandle = m_document->selectedObject() && handleMm().contains(mm);
            setCursor(onHandle ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
        }
        return;
    }
    const QPointF by = mm - m_pressMm;
    const ReportObject *o = m_document->selectedObject();
    switch (m_drag) {
    case Drag::Move:
        if (o)
            m_document->setSelectedBox(m_startBox.translated(by));
        break;
    case Drag::Resize:
        if (o && o->kind == ReportObject::Kind::Line) {
            ReportObject line = *o;
            // Resizing a line moves only its second end, snapped and kept at or above 0.
            line.x2 = std::max(0.0, DesignerDocument::snap(m_startEnd.x() + by.x()));
            line.y2 = std::max(0.0, DesignerDocument::snap(m_startEnd.y() + by.y()));
            m_document->setSelectedObject(line);
        } else if (o) {
            // The box grows by the drag offset; setSelectedBox snaps it and keeps each side at
            // least 1 mm.
            m_document->setSelectedBox(QRectF(m_startBox.topLeft(), m_startBox.size() + QSizeF(by.x(), by.y())));
        }
        break;
    case Drag::BandHeight: {
        const Band *b = m_document->selectedBand();
        // The band keeps its dataset; setSelectedBand keeps the height at least 1 mm.
        if (b)
            m_document->setSelectedBand(DesignerDocument::snap(m_startHeight + by.y()), b->dataset);
        break;
    }
    case Drag::None: break;
    }
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return QWidget::mouseReleaseEvent(event);
    m_drag = Drag::None;
    // Closing the gesture stores a single undo step when the drag changed the template.
    m_document->endGesture();
}

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    // Keys move by one grid step, and no gesture is open, so each key press is its own undo step.
    const double step = DesignerDocument::grid;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left: by = {-step, 0}; break;
    case Qt::Key_Right: by = {step, 0}; break;
    case Qt::Key_Up: by = {0, -step}; break;
    case Qt::Key_Down: by = {0, step}; break;
    // Delete removes the selected object, or the band when only a band is selected.
    case Qt::Key_Delete: m_document->deleteSelection(); return;
    case Qt::Key_Escape:
        if (m_placing) {
            setPlacing(std::nullopt);
            return;
        }
        // When not placing, Escape goes on to the parent, which closes the designer.
        return QWidget::keyPressEvent(event);
    default: return QWidget::keyPressEvent(event);
    }
    const ReportObject *o = m_document->selectedObject();
    if (!o) {
        // A selected band grows and shrinks with Shift and the up and down keys.
        const Band *b = m_document->selectedBand();
        // Only Shift with Up or Down changes a band; Left, Right and plain arrows do nothing while
        // no object is selected.
        if (b && event->modifiers() & Qt::ShiftModifier && by.x() == 0)
            m_document->setSelectedBand(b->height + by.y(), b->dataset);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift on a line moves its second end and keeps it at or above 0.
        if (o->kind == ReportObject::Kind::Line) {
            ReportObject line = *o;
            line.x2 = std::max(0.0, line.x2 + by.x());
            line.y2 = std::max(0.0, line.y2 + by.y());
            m_document->setSelectedObject(line);
        } else {
            const QRectF box = DesignerDocument::objectBox(*o);
            // Shift on a box changes its size and keeps its top left corner.
            m_document->setSelectedBox(QRectF(box.topLeft(), box.size() + QSizeF(by.x(), by.y())));
        }
    } else {
        m_document->moveSelection(by);
    }
}

} // namespace vtl::report
