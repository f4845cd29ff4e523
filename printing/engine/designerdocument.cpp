/*
 * Holds the template being designed, the current selection and undo and redo stacks of whole
 * template snapshots taken with the selection. Every edit checks the selection, stores a snapshot
 * with remember, changes the template and emits changed through commit. remember does nothing
 * between beginGesture and endGesture, so a drag leaves only the state at its start as one step.
 * The band layout helpers stack each band under a caption strip, and the canvas uses them to turn
 * page millimetres into bands.
 */
#include "printing/engine/designerdocument.h"

#include "printing/engine/templatefile.h"

#include <cmath>

namespace vtl::report {

namespace {

// Room above each band on the designer's page for its caption (mm).
constexpr double captionStrip = 4.5;
// Lower limit, in millimetres, for a band's height.
constexpr double smallestBand = 1;
// Lower limit, in millimetres, for a box's width and height.
constexpr double smallestBox = 1;

int bandOrder(BandType type)
{
    // Bands are ordered by their enum values, so the enum's order is the order in which addBand
    // keeps them.
    return int(type);
}

} // namespace

QString bandTitle(BandType type)
{
    switch (type) {
    case BandType::Title: return QStringLiteral("Title");
    case BandType::PageHeader: return QStringLiteral("Page header");
    case BandType::MasterHeader: return QStringLiteral("Master header");
    case BandType::Master: return QStringLiteral("Master data");
    case BandType::MasterFooter: return QStringLiteral("Master footer");
    case BandType::DetailHeader: return QStringLiteral("Detail header");
    case BandType::Detail: return QStringLiteral("Detail data");
    case BandType::DetailFooter: return QStringLiteral("Detail footer");
    case BandType::Summary: return QStringLiteral("Summary");
    case BandType::PageFooter: return QStringLiteral("Page footer");
    }
    return {};
}

DesignerDocument::DesignerDocument(const QString &text, QObject *parent)
    : QObject(parent), m_openedText(text), m_opened(parseTemplate(text)), m_saved(m_opened), m_template(m_opened)
{
}

QString DesignerDocument::text() const
{
    // An unchanged template, or one changed back to the opened state, returns the text as it was
    // read rather than being written out again.
    return m_template == m_opened ? m_openedText : saveTemplate(m_template);
}

void DesignerDocument::markSaved()
{
    m_saved = m_template;
    emit changed();
}

double DesignerDocument::snap(double value)
{
    const double snapped = std::round(value / grid) * grid;
    // Turns a negative zero into 0. Example with a 1 mm grid: -0.3 rounds to -0, which is returned
    // as 0, and 2.6 gives 3.
    return snapped == 0 ? 0 : snapped;
}

void DesignerDocument::select(DesignerSelection selection)
{
    // An invalid band gives an empty selection, and an object index past the band's end keeps only
    // the band.
    if (selection.band < 0 || selection.band >= m_template.bands.size())
        selection = {};
    else if (selection.object >= m_template.bands[selection.band].objects.size())
        selection.object = -1;
    // An unchanged selection emits nothing.
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit changed();
}

const Band *DesignerDocument::selectedBand() const
{
    return m_selection.band >= 0 ? &m_template.bands[m_selection.band] : nullptr;
}

const ReportObject *DesignerDocument::selectedObject() const
{
    return m_selection.isObject() ? &m_template.bands[m_selection.band].objects[m_selection.object] : nullptr;
}

ReportObject *DesignerDocument::editableObject()
{
    return m_selection.isObject() ? &m_template.bands[m_selection.band].objects[m_selection.object] : nullptr;
}

double DesignerDocument::bandTop(int band) const
{
    double top = m_template.page.top;
    // Example: a top margin of 10 and bands of 20 and 6 give bandTop(1) = 10 + 4.5 + 20 + 4.5 =
    // 39.
    for (int i = 0; i < band && i < m_template.bands.size(); ++i)
        top += captionStrip + m_template.bands[i].height;
    return top + captionStrip;
}

int DesignerDocument::bandAt(double y) const
{
    for (int i = 0; i < m_template.bands.size(); ++i) {
        // A band owns its caption strip above it, up to but not including its bottom; the top
        // margin and anything below the last band give -1.
        if (y >= bandTop(i) - captionStrip && y < bandTop(i) + m_template.bands[i].height)
            return i;
    }
    return -1;
}

QRectF DesignerDocument::objectBox(const ReportObject &object)
{
    if (object.kind == ReportObject::Kind::Line)
        return QRectF(QPointF(object.x, object.y), QPointF(object.x2, object.y2)).normalized();
    return QRectF(object.x, object.y, object.w, object.h);
}

void DesignerDocument::remember()
{
    if (m_inGesture)
        return;
    // Any new edit clears the redo stack.
    m_undo.append({m_template, m_selection});
    m_redo.clear();
}

void DesignerDocument::commit()
{
    emit changed();
}

void DesignerDocument::addBand(BandType type)
{
    remember();
    Band band;
    band.type = type;
    // Master and Detail bands start at 6 mm, all others at 10 mm.
    band.height = type == BandType::Detail || type == BandType::Master ? 6 : 10;
    // These names are the same as masterDataSetName and detailDataSetName.
    if (type == BandType::Master || type == BandType::MasterHeader || type == BandType::MasterFooter)
        band.dataset = QStringLiteral("frDBDataSet1");
    else if (type == BandType::Detail || type == BandType::DetailHeader || type == BandType::DetailFooter)
        band.dataset = QStringLiteral("frDBDataSet2");
    int at = 0;
    // The band goes after every band whose type does not come later, so it follows existing bands
    // of the same type.
    while (at < m_template.bands.size() && bandOrder(m_template.bands[at].type) <= bandOrder(type))
        ++at;
    m_template.bands.insert(at, band);
    m_selection = {at, -1};
    commit();
}

void DesignerDocument::addObject(int band, ReportObject::Kind kind, QPointF at)
{
    if (band < 0 || band >= m_template.bands.size())
        return;
    remember();
    Band &b = m_template.bands[band];
    ReportObject object;
    object.kind = kind;
    // Positions are snapped and kept at or above 0.
    object.x = std::max(0.0, snap(at.x()));
    object.y = std::max(0.0, snap(at.y()));
    switch (kind) {
    case ReportObject::Kind::Text:
        object.w = 40;
        object.h = 5;
        object.text = QStringLiteral("Text");
        break;
    case ReportObject::Kind::Line:
        object.x2 = object.x + 40;
        object.y2 = object.y;
        break;
    case ReportObject::Kind::Rect:
        object.w = 40;
        object.h = 10;
        break;
    case ReportObject::Kind::Image:
        object.w = 30;
        object.h = 20;
        break;
    }
    const double bottom = objectBox(object).bottom();
    // The band grows to hold the new object. Example with a 1 mm grid: a rectangle placed at y 3.4
    // snaps to 3 and ends at 13, so a 6 mm band becomes 13 mm.
    if (bottom > b.height)
        b.height = std::ceil(bottom);
    b.objects.append(object);
    m_selection = {band, int(b.objects.size()) - 1};
    commit();
}

void DesignerDocument::deleteSelection()
{
    if (m_selection.band < 0)
        return;
    remember();
    if (m_selection.isObject()) {
        m_template.bands[m_selection.band].objects.removeAt(m_selection.object);
        // Deleting an object leaves its band selected; deleting a band clears the selection.
        m_selection.object = -1;
    } else {
        m_template.bands.removeAt(m_selection.band);
        m_selection = {};
    }
    commit();
}

void DesignerDocument::moveSelection(QPointF by)
{
    ReportObject *o = editableObject();
    if (!o)
        return;
    QRectF box = objectBox(*o);
    setSelectedBox(box.translated(by));
}

void DesignerDocument::setSelectedBox(const QRectF &box)
{
    ReportObject *o = editableObject();
    if (!o)
        return;
    ReportObject changedObject = *o;
    const double x = std::max(0.0, snap(box.x()));
    const double y = std::max(0.0, snap(box.y()));
    if (o->kind == ReportObject::Kind::Line) {
        // A line keeps its direction: the box's corners become its ends in the same order.
        const double w = snap(box.width()), h = snap(box.height());
        // Example: a line from x 10 to x 2 runs right to left; a box moved to x 5 with width 8
        // gives x 13 and x2 5.
        const bool leftToRight = o->x <= o->x2, topToBottom = o->y <= o->y2;
        const double xa = x, xb = x + w, ya = y, yb = y + h;
        changedObject.x = leftToRight ? xa : xb;
        changedObject.x2 = leftToRight ? xb : xa;
        changedObject.y = topToBottom ? ya : yb;
        changedObject.y2 = topToBottom ? yb : ya;
    } else {
        changedObject.x = x;
        changedObject.y = y;
        changedObject.w = std::max(smallestBox, snap(box.width()));
        changedObject.h = std::max(smallestBox, snap(box.height()));
    }
    // An edit that changes nothing takes no undo step and emits nothing.
    if (changedObject == *o)
        return;
    // The object is fetched again after remember: the snapshot shares the template's data under
    // Qt's implicit sharing, and the new non-const access detaches it, so the stored step keeps
    // the old state.
    remember();
    *editableObject() = changedObject;
    commit();
}

void DesignerDocument::setSelectedObject(const ReportObject &object)
{
    ReportObject *o = editableObject();
    if (!o || *o == object)
        return;
    remember();
    *editableObject() = object;
    commit();
}

void DesignerDocument::setSelectedBand(double height, const QString &dataset)
{
    if (m_selection.band < 0)
        return;
    Band &b = m_template.bands[m_selection.band];
    // Heights below 1 mm are raised to 1, and this happens before the unchanged check.
    height = std::max(smallestBand, height);
    if (b.height == height && b.dataset == dataset)
        return;
    remember();
    Band &band = m_template.bands[m_selection.band];
    band.height = height;
    band.dataset = dataset;
    commit();
}

void DesignerDocument::beginGesture()
{
    // The state at the press is kept, and edits made during the gesture skip remember.
    m_gestureStart = {m_template, m_selection};
    m_inGesture = true;
}

void DesignerDocument::endGesture()
{
    if (!m_inGesture)
        return;
    m_inGesture = false;
    // Only a changed template stores a step, so a gesture that only changed the selection leaves
    // undo as it was.
    if (m_gestureStart.reportTemplate != m_template) {
        m_undo.append(m_gestureStart);
        m_redo.clear();
    }
    // changed is emitted even without a step, so the actions are brought up to date at the end of
    // every gesture.
    emit changed();
}

void DesignerDocument::undo()
{
    if (m_undo.isEmpty())
        return;
    // The current state, with its selection, moves to the other stack, so undo and redo can
    // alternate any number of times.
    m_redo.append({m_template, m_selection});
    const Step step = m_undo.takeLast();
    m_template = step.reportTemplate;
    m_selection = step.selection;
    emit changed();
}

void DesignerDocument::redo()
{
    if (m_redo.isEmpty())
        return;
    m_undo.append({m_template, m_selection});
    const Step step = m_redo.takeLast();
    m_template = step.reportTemplate;
    m_selection = step.selection;
    emit changed();
}

} // namespace vtl::report
