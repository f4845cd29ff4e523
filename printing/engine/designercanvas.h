#pragma once
#include "printing/engine/designerdocument.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace vtl::report {

/// The designer's page: the bands stacked with their captions, the objects drawn as
/// they print (expressions as written), the selection with its handle. Click selects,
/// a drag moves or (on the handle, or on a band's lower edge) resizes; the arrow keys
/// move by the grid, with Shift they resize; Delete deletes.
class DesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerCanvas(DesignerDocument *document, QWidget *parent = nullptr);

    /// 1.0 shows the paper at its real size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    double pixelsPerMm() const;

    /// The next click on a band places an object of this kind there (none: select).
    void setPlacing(std::optional<ReportObject::Kind> kind);
    std::optional<ReportObject::Kind> placing() const { return m_placing; }

    /// Where a point of a band (mm from its top left) is shown, in the widget's pixels.
    QPoint widgetPoint(int band, QPointF mm) const;
    /// The page point (mm from the paper's top left) under a widget pixel.
    QPointF pagePoint(QPointF widget) const;

    QSize sizeHint() const override;

signals:
    /// An object was placed; the dialog goes back to selecting.
    void placed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    double paperHeight() const;
    QRectF bandRectMm(int band) const;
    /// The selected object's handle in page millimetres.
    QRectF handleMm() const;
    /// The topmost object of a band under a page point, -1 for none.
    int objectAt(int band, QPointF pageMm) const;
    void paintBand(QPainter &painter, int band);
    void paintSelection(QPainter &painter);

    DesignerDocument *m_document;
    double m_zoom = 1.0;
    std::optional<ReportObject::Kind> m_placing;
    Drag m_drag = Drag::None;
    QPointF m_pressMm;
    QRectF m_startBox;
    QPointF m_startEnd;
    double m_startHeight = 0;
};

} // namespace vtl::report
