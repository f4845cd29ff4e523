/*
 * Turns a report template and its datasets into a PreparedReport of laid-out pages. The
 * Preparation constructor compiles each band's texts and pictures once, records which dataset
 * fields aggregates need, and marks bands whose texts depend on the page or on the rows printed so
 * far. run() then places the title and page header, the master rows with their detail groups, and
 * the summary. Each band is laid out relative to itself, moved to a new page when it does not fit,
 * and shifted onto the last page by put(). [TOTALPAGES] is written as a marked placeholder while
 * bands are placed, and a final pass fills it in once the page count is known.
 */
#include "printing/engine/preparer.h"

#include "common/db/decimal.h"
#include "common/db/query.h"
#include "common/formats.h"
#include "printing/engine/expression.h"
#include "printing/engine/textmetrics.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace vtl::report {

namespace {

// [TOTALPAGES] is written as these two marks around its format until the page count is known.
constexpr char16_t totalPagesOpen = 0xFDD0;
constexpr char16_t totalPagesClose = 0xFDD1;

// Objects whose bottom is this close to the band's bottom grow with the band.
constexpr double bottomTolerance = 0.01;

// Counts the digits after the first point, so "12.50" gives 2 and "7" gives 0; a sum then prints
// with as many decimals as its widest input.
int decimalsOf(const QString &number)
{
    const qsizetype point = number.indexOf(u'.');
    return point < 0 ? 0 : int(number.size() - point - 1);
}

/// Running aggregates of one dataset field (or of a dataset's rows for COUNT).
struct Accumulator
{
    double sum = 0;
    // Raised by every add() call, including null and non-numeric values, so COUNT counts rows and
    // Avg divides by rows: 10, null and 20 give a sum of 30, a count of 3 and an average of 10.
    qint64 count = 0;
    double min = 0, max = 0;
    // The most decimals seen so far; Sum, Min and Max print with this many, so adding "1.5" and
    // "2.25" gives the sum "3.75".
    int scale = 0;
    // Stays false until a numeric value arrives; Min, Max and Avg print empty while it is false.
    bool hasValue = false;

    // Decimals bring their own scale, doubles are measured through their number text, and anything
    // else is parsed from its trimmed text and skipped when it is not a finite number.
    void add(const QVariant &value)
    {
        ++count;
        if (!value.isValid() || value.isNull())
            return;
        double number = 0;
        if (value.metaType() == QMetaType::fromType<vtl::db::Decimal>()) {
            const auto decimal = value.value<vtl::db::Decimal>();
            number = decimal.toDouble();
            scale = std::max(scale, decimal.scale());
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            number = value.toDouble();
            scale = std::max(scale, decimalsOf(vtl::numberText(number)));
        } else {
            bool ok = false;
            number = value.toString().trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(number))
                return;
            scale = std::max(scale, decimalsOf(value.toString().trimmed()));
        }
        sum += number;
        // The first numeric value sets both min and max, so the zero they start with never wins.
        min = hasValue ? std::min(min, number) : number;
        max = hasValue ? std::max(max, number) : number;
        hasValue = true;
    }
};
using Accumulators = QHash<QString, Accumulator>;

// Holds what the constructor compiles once per object, so a text is not parsed and a stored
// picture is not decoded again for every row.
struct CompiledObject
{
    const ReportObject *object = nullptr;
    CompiledText text;
    QImage picture;
};

struct CompiledBand
{
    // Null when the template has no band of this type; has() tests exactly this.
    const Band *band = nullptr;
    // The band's own dataset or, when that is empty, the master or detail default that compile()
    // picks.
    QString dataset;
    QList<CompiledObject> objects;
    /// Its texts change with the page or the rows printed so far.
    bool dynamic = false;
};

// Items in the band's own coordinates with the height after wrapping texts have grown it; put()
// moves them onto the page.
struct BandLayout
{
    QList<PreparedItem> items;
    double height = 0;
};

// Aggregates in these bands read groupTotals, which restart with each detail group.
bool isDetailScope(BandType type)
{
    return type == BandType::DetailHeader || type == BandType::Detail || type == BandType::DetailFooter;
}

// Used once per prepareReport call; its members carry the position, page, row and totals from one
// placed band to the next.
class Preparation
{
public:
    Preparation(const ReportTemplate &reportTemplate, const DataSets &dataSets)
        : t(reportTemplate), data(dataSets)
    {
        result.name = t.name;
        result.paperSize = QSizeF(t.page.width, t.page.height);
        result.landscape = t.page.landscape;
        for (const Band &band : t.bands) {
            // The slot is indexed by band type, so only the first band of each type is compiled
            // and a later one only adds a warning.
            CompiledBand &slot = bands[int(band.type)];
            if (slot.band) {
                warn(QStringLiteral("A second %1 band is not printed; only the first one is.").arg(bandTypeName(band.type)));
                continue;
            }
            compile(band, slot);
        }
    }

    PreparedReport run()
    {
        // The footer's template height is reserved here, while finishPage() uses its laid-out
        // height.
        const double footer = has(BandType::PageFooter) ? bands[int(BandType::PageFooter)].band->height : 0;
        // Body bands must end above this line; with a paper height of 297, a bottom margin of 10
        // and a footer of 15 it is 272.
        bottomLimit = t.page.height - t.page.bottom - footer;
        startPage(true);
        if (has(BandType::Master)) {
            place(BandType::MasterHeader);
            const QString dataset = bands[int(BandType::Master)].dataset;
            const int rows = rowCount(dataset);
            for (int row = 0; row < rows; ++row) {
                // Keyed in lower case so field expressions find the row however the dataset name
                // is written; line is the 1-based number that [LINE] prints.
                currentRow[dataset.toLower()] = row;
                line = row + 1;
                placeRow(BandType::Master, dataset, row);
                detailGroup();
            }
            place(BandType::MasterFooter);
        } else {
            detailGroup();
        }
        place(BandType::Summary);
        finishPage();
        // Runs after the last page is finished, the first moment the page count is final.
        fillTotalPages();
        return std::move(result);
    }

private:
    bool has(BandType type) const { return bands[int(type)].band != nullptr; }

    void warn(const QString &warning)
    {
        // Identical warnings are listed once, so an expression failing on every row adds a single
        // line.
        if (!result.warnings.contains(warning))
            result.warnings.append(warning);
    }

    void compile(const Band &band, CompiledBand &compiled)
    {
        compiled.band = &band;
        compiled.dataset = band.dataset;
        // Master, master header and master footer default to the master dataset; detail-scope
        // bands default to the detail dataset; other bands keep an empty dataset.
        if (compiled.dataset.isEmpty() && (band.type == BandType::Master || band.type == BandType::MasterHeader ||
                                           band.type == BandType::MasterFooter))
            compiled.dataset = masterDataSetName;
        if (compiled.dataset.isEmpty() && isDetailScope(band.type))
            compiled.dataset = detailDataSetName;
        for (const ReportObject &object : band.objects) {
            CompiledObject c;
            c.object = &object;
            if (object.kind == ReportObject::Kind::Text) {
                c.text = compileText(object.text);
                for (const CompiledText::Part &part : c.text.parts) {
                    if (!part.isExpression)
                        continue;
                    const Expression &e = part.expression;
                    if (e.kind == Expression::Kind::Aggregate) {
                        // COUNT is registered as an empty field name, so accumulate() counts the
                        // rows without reading a column.
                        aggregated[e.dataset.toLower()].insert(
                            e.function == Expression::Function::Count ? QString() : e.field.toLower());
                        // Aggregate, [PAGE] and [TOTALPAGES] texts make the band dynamic; field
                        // values alone do not, since placeRow() lays the band out before the row
                        // counts.
                        compiled.dynamic = true;
                    } else if (e.kind == Expression::Kind::Page || e.kind == Expression::Kind::TotalPages) {
                        compiled.dynamic = true;
                    }
                }
            } else if (object.kind == ReportObject::Kind::Image && !object.picture.isEmpty()) {
                // A stored picture is decoded once here; a picture field is decoded per layout in
                // fieldPicture().
                c.picture = QImage::fromData(object.picture);
                if (c.picture.isNull())
                    warn(QStringLiteral("A picture in the %1 band is not a PNG image.").arg(bandTypeName(band.type)));
            }
            compiled.objects.append(std::move(c));
        }
    }

    // The dataset's query when it is open, else null (absent and closed datasets have no rows).
    const vtl::db::Query *openQuery(const QString &dataset) const
    {
        const vtl::db::Query *query = data.find(dataset);
        return query && query->isOpen() ? query : nullptr;
    }

    int rowCount(const QString &dataset) const
    {
        const vtl::db::Query *query = openQuery(dataset);
        return query ? query->recordCount() : 0;
    }

    int column(const vtl::db::Query &query, const QString &dataset, const QString &field)
    {
        // Both a found index and a negative one for a missing field are cached under the
        // lower-case "dataset.field" key, so each lookup happens once.
        const QString key = dataset.toLower() + u'.' + field.toLower();
        auto found = columns.constFind(key);
        if (found == columns.constEnd())
            found = columns.insert(key, query.fieldIndex(field));
        return *found;
    }

    // A dataset of a field or aggregate that the report has not got.
    bool checkDataset(const Expression &e, BandType band)
    {
        if (data.contains(e.dataset))
            return true;
        warn(QStringLiteral("%1 in the %2 band: there is no dataset %3.")
                 .arg(failureMarker(e.source), bandTypeName(band), e.dataset));
        return false;
    }

    // A field of an unknown dataset or a missing field prints the failure marker and warns; a
    // closed dataset or a row past its end prints empty. A dataset that no band walks is read at
    // row 0.
    QString evaluate(const Expression &e, BandType band)
    {
        switch (e.kind) {
        case Expression::Kind::Field: {
            if (!checkDataset(e, band))
                return failureMarker(e.source);
            const vtl::db::Query *query = openQuery(e.dataset);
            if (!query)
                return {};
            const int index = column(*query, e.dataset, e.field);
            if (index < 0) {
                warn(QStringLiteral("%1 in the %2 band: %3 has no field %4.")
                         .arg(failureMarker(e.source), bandTypeName(band), e.dataset, e.field));
                return failureMarker(e.source);
            }
            const int row = currentRow.value(e.dataset.toLower(), 0);
            if (row < 0 || row >= query->recordCount())
                return {};
            return formatValue(query->value(row, index), e.format);
        }
        case Expression::Kind::Page:
            return formatValue(pageNumber, e.format);
        case Expression::Kind::TotalPages:
            // Only the format is kept between the two marks; fillTotalPages() formats the real
            // count later.
            return QChar(totalPagesOpen) + e.format + QChar(totalPagesClose);
        case Expression::Kind::Line:
            return formatValue(line, e.format);
        case Expression::Kind::Date:
            // Date and time are read at each evaluation, so pages prepared across midnight or a
            // second boundary can show different values.
            return formatValue(QDate::currentDate(), e.format);
        case Expression::Kind::Time:
            return formatValue(QTime::currentTime(), e.format.isEmpty() ? QStringLiteral("hh:nn:ss") : e.format);
        case Expression::Kind::Aggregate:
            return aggregate(e, band);
        case Expression::Kind::Invalid:
            warn(QStringLiteral("%1 in the %2 band: %3.").arg(failureMarker(e.source), bandTypeName(band), e.problem));
            return failureMarker(e.source);
        }
        return {};
    }

    QString aggregate(const Expression &e, BandType band)
    {
        if (!checkDataset(e, band))
            return failureMarker(e.source);
        if (const vtl::db::Query *query = openQuery(e.dataset); query && !e.field.isEmpty() &&
                                                                column(*query, e.dataset, e.field) < 0) {
            warn(QStringLiteral("%1 in the %2 band: %3 has no field %4.")
                     .arg(failureMarker(e.source), bandTypeName(band), e.dataset, e.field));
            return failureMarker(e.source);
        }
        // [PAGE]-scoped aggregates read the page totals, detail-scope bands the group totals, and
        // every other band the report totals.
        const Accumulators &scope = e.pageScope ? pageTotals : isDetailScope(band) ? groupTotals : reportTotals;
        // COUNT looks up the dataset-only key that compile() and accumulate() use for it; a key
        // never accumulated yields an empty Accumulator with a count of 0.
        const Accumulator a = scope.value(key(e.dataset, e.function == Expression::Function::Count ? QString() : e.field));
        QVariant value;
        switch (e.function) {
        case Expression::Function::Sum: value = QString::number(a.sum, 'f', a.scale); break;
        case Expression::Function::Count: value = a.count; break;
        case Expression::Function::Min: value = a.hasValue ? QVariant(QString::number(a.min, 'f', a.scale)) : QVariant(); break;
        case Expression::Function::Max: value = a.hasValue ? QVariant(QString::number(a.max, 'f', a.scale)) : QVariant(); break;
        case Expression::Function::Avg:
            // Avg is returned as a double and formatted as one, unlike Sum, Min and Max, which are
            // fixed to the scale seen.
            value = a.hasValue && a.count > 0 ? QVariant(a.sum / double(a.count)) : QVariant();
            break;
        }
        return formatValue(value, e.format);
    }

    static QString key(const QString &dataset, const QString &field)
    {
        // An empty field gives just the lower-case dataset name, the key COUNT uses.
        return field.isEmpty() ? dataset.toLower() : dataset.toLower() + u'.' + field.toLower();
    }

    // The row `row` of `dataset` is printed: it counts in every aggregate over the dataset.
    void accumulate(const QString &dataset, int row)
    {
        const vtl::db::Query *query = openQuery(dataset);
        const auto fields = aggregated.constFind(dataset.toLower());
        if (!query || fields == aggregated.constEnd())
            return;
        // Each registered field goes into all three scopes at once; the COUNT entry passes an
        // invalid value, which only raises the count. Fields missing from the query are skipped.
        for (const QString &field : *fields) {
            QVariant value;
            if (!field.isEmpty()) {
                const int index = column(*query, dataset, field);
                if (index < 0)
                    continue;
                value = query->value(row, index);
            }
            for (Accumulators *scope : {&reportTotals, &groupTotals, &pageTotals})
                (*scope)[key(dataset, field)].add(value);
        }
    }

    // Joins the literal parts with the evaluated expressions in their compiled order.
    QString text(const CompiledText &compiled, BandType band)
    {
        QString out;
        for (const CompiledText::Part &part : compiled.parts)
            out += part.isExpression ? evaluate(part.expression, band) : part.literal;
        return out;
    }

    QImage fieldPicture(const ReportObject &object, BandType band)
    {
        // The picture field is parsed again on each layout and must name a plain dataset field;
        // its bytes at the dataset's current row are decoded as an image, and failures yield an
        // empty picture.
        const Expression e = parseExpression(object.pictureField);
        if (e.kind != Expression::Kind::Field) {
            warn(QStringLiteral("The picture field %1 in the %2 band is not a dataset field.")
                     .arg(object.pictureField, bandTypeName(band)));
            return {};
        }
        if (!checkDataset(e, band))
            return {};
        const vtl::db::Query *query = openQuery(e.dataset);
        const int index = query ? column(*query, e.dataset, e.field) : -1;
        const int row = currentRow.value(e.dataset.toLower(), 0);
        if (!query || index < 0 || row >= query->recordCount())
            return {};
        return QImage::fromData(query->value(row, index).toByteArray());
    }

    // Produces one item per object, in the same order as compiled.objects; the growth pass below
    // pairs them by index.
    BandLayout layOut(const CompiledBand &compiled)
    {
        const Band &band = *compiled.band;
        BandLayout layout;
        layout.height = band.height;
        for (const CompiledObject &c : compiled.objects) {
            const ReportObject &o = *c.object;
            PreparedItem item;
            item.kind = o.kind;
            item.rect = QRectF(o.x, o.y, o.w, o.h);
            switch (o.kind) {
            case ReportObject::Kind::Text: {
                item.style = o.style;
                item.lines = metrics.layOut(text(c.text, band.type), o.style, o.w);
                if (o.style.wrap) {
                    // The text's lines times the line height plus padding above and below; only
                    // when this exceeds the object's height do the box and the band grow.
                    const double needed = double(item.lines.size()) * metrics.lineHeight(o.style) + 2 * textPaddingY;
                    if (needed > o.h) {
                        item.rect.setHeight(needed);
                        layout.height = std::max(layout.height, o.y + needed);
                    }
                } else {
                    // Without wrapping the box keeps its size and the item is only flagged for
                    // clipping.
                    item.clip = metrics.overflows(item.lines, o.style, o.w);
                }
                break;
            }
            case ReportObject::Kind::Line:
                item.line = QLineF(o.x, o.y, o.x2, o.y2);
                // The rect of a line is its normalized bounding box, so a line drawn upwards still
                // has a positive height.
                item.rect = QRectF(item.line.p1(), item.line.p2()).normalized();
                [[fallthrough]];
            case ReportObject::Kind::Rect:
                item.lineWidth = o.lineWidth;
                item.lineColor = o.lineColor;
                item.fill = o.fill;
                break;
            case ReportObject::Kind::Image:
                item.picture = o.pictureField.isEmpty() ? c.picture : fieldPicture(o, band.type);
                item.keepAspect = o.keepAspect;
                break;
            }
            layout.items.append(std::move(item));
        }
        // A band of 10 mm with a text that now needs room down to 16 mm grows by 6 mm.
        const double growth = layout.height - band.height;
        if (growth > 0) {
            for (qsizetype i = 0; i < layout.items.size(); ++i) {
                const ReportObject &o = *compiled.objects[i].object;
                PreparedItem &item = layout.items[i];
                if (o.kind == ReportObject::Kind::Line) {
                    // Only vertical lines that reach the band's bottom stretch, by moving their
                    // lower end down; other lines keep their place.
                    if (o.x == o.x2 && std::max(o.y, o.y2) >= band.height - bottomTolerance) {
                        if (o.y2 >= o.y)
                            item.line.setP2({o.x2, o.y2 + growth});
                        else
                            item.line.setP1({o.x, o.y + growth});
                        item.rect = QRectF(item.line.p1(), item.line.p2()).normalized();
                    }
                } else if (o.y + o.h >= band.height - bottomTolerance) {
                    // Objects reaching the bottom grow by the same amount: a box at y 2 with
                    // height 8 in a 10 mm band grown by 6 becomes 14 high, unless its own text
                    // already made it taller.
                    item.rect.setHeight(std::max(item.rect.height(), o.h + growth));
                }
            }
        }
        return layout;
    }

    void put(BandLayout &layout)
    {
        // Moves the band from its own coordinates to the left margin and the current y, both in
        // millimetres from the paper's corner.
        const QPointF offset(t.page.left, y);
        for (PreparedItem &item : layout.items) {
            item.rect.translate(offset);
            item.line.translate(offset);
            // Items are moved out, so a layout can be put only once; y then advances by the grown
            // height.
            result.pages.back().items.append(std::move(item));
        }
        y += layout.height;
    }

    // Places a band that prints no data row.
    void place(BandType type)
    {
        if (!has(type))
            return;
        const CompiledBand &compiled = bands[int(type)];
        BandLayout layout = layOut(compiled);
        // After a page break the band is laid out again, so [PAGE] and page totals show the new
        // page.
        if (breakBefore(layout.height))
            layout = layOut(compiled);
        put(layout);
        pageHasBody = true;
    }

    // Places a band for row `row` of its dataset, which then counts in the aggregates.
    void placeRow(BandType type, const QString &dataset, int row)
    {
        const CompiledBand &compiled = bands[int(type)];
        BandLayout layout = layOut(compiled);
        // The break comes before accumulate(), so the row counts in the totals of the page it
        // lands on, and the row's own values are already in the totals its band shows.
        breakBefore(layout.height);
        accumulate(dataset, row);
        if (compiled.dynamic)
            layout = layOut(compiled);
        put(layout);
        pageHasBody = true;
    }

    // Starts a new page when a band of `height` does not fit in the room left; a band
    // that fills a page by itself stays where it is on a page that holds nothing else.
    bool breakBefore(double height)
    {
        // With a bottom limit of 272 and y at 265, a 10 mm band reaches 275 and moves on; the 0.01
        // tolerance keeps rounding from forcing a break. A page holding only the title and page
        // header never breaks.
        if (y + height <= bottomLimit + bottomTolerance || !pageHasBody)
            return false;
        finishPage();
        startPage(false);
        return true;
    }

    void detailGroup()
    {
        if (!has(BandType::Detail) && !has(BandType::DetailHeader) && !has(BandType::DetailFooter))
            return;
        // Group totals restart here, so detail header and footer aggregates cover only this
        // group's rows.
        groupTotals.clear();
        place(BandType::DetailHeader);
        if (has(BandType::Detail)) {
            const QString dataset = bands[int(BandType::Detail)].dataset;
            const int rows = rowCount(dataset);
            // Walks every row of the detail dataset from the first, whether called once or for
            // each master row.
            for (int row = 0; row < rows; ++row) {
                currentRow[dataset.toLower()] = row;
                line = row + 1;
                placeRow(BandType::Detail, dataset, row);
            }
        }
        place(BandType::DetailFooter);
    }

    void startPage(bool first)
    {
        result.pages.append(PreparedPage());
        // The page number rises before the title and header are laid out, so [PAGE] in them shows
        // the new page.
        ++pageNumber;
        pageTotals.clear();
        y = t.page.top;
        // The title and page header do not count as body, so a band too tall for the room below
        // them stays on this page.
        pageHasBody = false;
        if (first && has(BandType::Title)) {
            BandLayout layout = layOut(bands[int(BandType::Title)]);
            put(layout);
        }
        if (has(BandType::PageHeader)) {
            BandLayout layout = layOut(bands[int(BandType::PageHeader)]);
            put(layout);
        }
    }

    void finishPage()
    {
        if (!has(BandType::PageFooter))
            return;
        BandLayout layout = layOut(bands[int(BandType::PageFooter)]);
        // The footer's bottom sits on the bottom margin even when its texts grew it; it is laid
        // out while pageNumber and pageTotals still belong to the closing page.
        y = t.page.height - t.page.bottom - layout.height;
        put(layout);
    }

    void fillTotalPages()
    {
        for (PreparedPage &page : result.pages) {
            for (PreparedItem &item : page.items) {
                for (QString &text : item.lines) {
                    // Each open mark through the next close mark is replaced by the page count in
                    // the format between them; an open mark with no close mark ends the search on
                    // that line.
                    qsizetype open = text.indexOf(QChar(totalPagesOpen));
                    while (open >= 0) {
                        const qsizetype close = text.indexOf(QChar(totalPagesClose), open);
                        if (close < 0)
                            break;
                        const QString format = text.mid(open + 1, close - open - 1);
                        const QString value = formatValue(result.pages.size(), format);
                        text.replace(open, close - open + 1, value);
                        // The search resumes after the inserted value, so a value that contained a
                        // mark is not scanned again.
                        open = text.indexOf(QChar(totalPagesOpen), open + value.size());
                    }
                }
            }
        }
    }

    // Held by reference, and the compiled bands point into the template's bands, so both must
    // outlive the Preparation.
    const ReportTemplate &t;
    const DataSets &data;
    PreparedReport result;
    // Indexed by int(BandType), so PageFooter must stay the highest band type.
    CompiledBand bands[int(BandType::PageFooter) + 1];
    // Lower-case dataset name to the lower-case fields its aggregates need, with an empty name
    // standing for COUNT.
    QHash<QString, QSet<QString>> aggregated;
    QHash<QString, int> columns;
    QHash<QString, int> currentRow;
    Accumulators reportTotals, groupTotals, pageTotals;
    TextMetrics metrics;
    // Millimetres from the paper's top edge where the next band starts.
    double y = 0;
    double bottomLimit = 0;
    int pageNumber = 0;
    int line = 0;
    bool pageHasBody = false;
};

} // namespace

PreparedReport prepareReport(const ReportTemplate &reportTemplate, const DataSets &dataSets)
{
    return Preparation(reportTemplate, dataSets).run();
}

} // namespace vtl::report
