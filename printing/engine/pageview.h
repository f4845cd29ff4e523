#pragma once
#include "printing/engine/preparedreport.h"

#include <QRectF>
#include <QWidget>

namespace vtl::report {

/// Shows one prepared page on a grey desk at a zoom factor, with a found text marked.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setReport(const PreparedReport *report);
    void setPage(int index);
    int page() const { return m_page; }
    /// 1.0 shows the paper at its real size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    /// Marks an area of the page (mm); an empty rectangle clears the mark.
    void setMark(const QRectF &area);
    QRectF mark() const { return m_mark; }

    /// The zoom at which the paper fills `room` (pixels) in width, or wholly.
    double zoomToFitWidth(int roomWidth) const;
    double zoomToFitPage(QSize room) const;
    /// Pixels per millimetre at the current zoom.
    double pixelsPerMm() const;
    /// Where a point of the page (mm) is shown, in the widget's pixels.
    QPointF toWidget(QPointF mm) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF paperPixels(double zoom) const;

    const PreparedReport *m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1;
    QRectF m_mark;
};

} // namespace vtl::report
