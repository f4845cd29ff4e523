#pragma once
#include "printing/engine/reporttemplate.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace vtl::report {

/// What is selected in the designer: a band, or an object of a band; -1 for none.
struct DesignerSelection
{
    int band = -1;
    int object = -1;
    bool isBand() const { return band >= 0 && object < 0; }
    bool isObject() const { return band >= 0 && object >= 0; }
    bool operator==(const DesignerSelection &) const = default;
};

/// The template being designed, with its selection and undo history. Every change goes
/// through it: positions snap to the grid, the text as opened is kept so that saving an
/// unchanged template writes exactly the text that was read.
class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    /// The grid objects and band heights snap to, in millimetres.
    static constexpr double grid = 1.0;

    /// Reads a template text; throws TemplateError when it does not parse.
    explicit DesignerDocument(const QString &text, QObject *parent = nullptr);

    const ReportTemplate &reportTemplate() const { return m_template; }
    /// The text to save: the text as opened while the template is as it was read.
    QString text() const;
    /// Whether the template differs from the one last opened or saved.
    bool isModified() const { return m_template != m_saved; }
    /// Records that text() has been saved.
    void markSaved();

    DesignerSelection selection() const { return m_selection; }
    void select(DesignerSelection selection);
    const Band *selectedBand() const;
    const ReportObject *selectedObject() const;

    /// Where each band starts on the designer's page, from the top of the paper (mm):
    /// the bands stacked in template order below the top margin.
    double bandTop(int band) const;
    /// The band at a height of the page (mm), -1 below the last one.
    int bandAt(double y) const;
    /// An object's box in its band (mm); for a line the box its two ends span.
    static QRectF objectBox(const ReportObject &object);

    // Changes; each is one step of the undo history and emits changed().
    /// Adds a band of a type after the last band that prints before it; selects it.
    void addBand(BandType type);
    /// Adds an object of a kind into a band at a place (mm in the band); selects it.
    void addObject(int band, ReportObject::Kind kind, QPointF at);
    /// Deletes the selected object or band.
    void deleteSelection();
    /// Moves the selected object by a distance (mm), snapped to the grid.
    void moveSelection(QPointF by);
    /// Sets the selected object's box (mm in its band; a line's ends), snapped to the grid.
    void setSelectedBox(const QRectF &box);
    /// Replaces the selected object as a whole (the property panel's edits).
    void setSelectedObject(const ReportObject &object);
    /// Replaces the selected band's height and dataset (its objects stay).
    void setSelectedBand(double height, const QString &dataset);

    /// Drags: begin() keeps the template as it is, the moves change it freely, end() makes
    /// one undo step of the whole drag (none when nothing changed).
    void beginGesture();
    void endGesture();

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    void undo();
    void redo();

    /// A value rounded to the grid.
    static double snap(double value);

signals:
    /// The template or the selection changed.
    void changed();

private:
    struct Step
    {
        ReportTemplate reportTemplate;
        DesignerSelection selection;
    };
    ReportObject *editableObject();
    void remember();
    void commit();

    QString m_openedText;
    ReportTemplate m_opened;
    ReportTemplate m_saved;
    ReportTemplate m_template;
    DesignerSelection m_selection;
    QList<Step> m_undo;
    QList<Step> m_redo;
    bool m_inGesture = false;
    Step m_gestureStart;
};

/// The designer's name of a band type ("Page header").
QString bandTitle(BandType type);

} // namespace vtl::report
