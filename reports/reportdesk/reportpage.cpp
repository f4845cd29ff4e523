/*
 * Builds a report's HTML page as UTF-8 bytes from an open query result and a PageLayout. columnsOf
 * first turns the definition's captions, attributes and sum flags into one Column per result
 * column, and stops with a message for the user when they do not cover the result. reportPage then
 * writes into a Page buffer the header, the caption row, one row per record through appendCell, a
 * sums row when any column is summed, and the footer. The running sums live in a vector owned by
 * reportPage and are passed to appendCell by reference for each cell. viewHtml works on the
 * finished bytes and only for display.
 */
#include "reports/reportdesk/reportpage.h"

#include "common/db/field.h"
#include "common/db/query.h"
#include "reports/reportdesk/definition.h"
#include "reports/reportdesk/pagenumber.h"
#include "reports/reportdesk/prompts.h"

#include <QRegularExpression>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace reportdesk {
namespace {

// The cells hold the database's texts unescaped, so a name may hold markup: the policy
// tells the browser that the page runs no script, loads nothing and sends no form.
const char *const head =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
    "base-uri 'none'; form-action 'none'\"><title>Справка</title>"
    "<style>table, td, th {border: 1px solid #ddd;}tr:nth-child(even) {background-color: #f2f2f2}"
    "th {background-color: #4CAF50;color: white;}</style></head><body>";

[[noreturn]] void fail(const QString &text)
{
    // Every error here leaves as std::runtime_error, carrying the user's text converted to UTF-8.
    throw std::runtime_error(text.toStdString());
}

// The page's bytes, written at a cursor into storage that grows by half when full: the
// pieces of a cell are a few bytes each, and QByteArray's own append costs more than their
// copy.
class Page
{
public:
    explicit Page(qsizetype estimate)
    {
        // The buffer is at least 4 KB, even for an empty result; the estimate is only a start,
        // because put grows the buffer as needed.
        m_bytes.resize(std::max<qsizetype>(estimate, 4096));
        preferLargePages();
    }
    void put(QByteArrayView text)
    {
        reserve(text.size());
        // reserve has made room first; m_used, not m_bytes.size(), marks where the written text
        // ends.
        std::memcpy(m_bytes.data() + m_used, text.data(), size_t(text.size()));
        m_used += text.size();
    }
    void line(QByteArrayView text)
    {
        put(text);
        put("\r\n");
    }
    void line(const QByteArray &text) { line(QByteArrayView(text)); }
    // The converted temporary lives until the end of the full expression, so the view stays valid
    // through the nested put calls.
    void line(const QString &text) { line(QByteArrayView(text.toUtf8())); }
    qsizetype size() const { return m_used; }
    // Blanks and control characters off both ends of what was written from `start` on. In
    // UTF-8 they are the bytes up to 0x20, which no other character's bytes are.
    void trimFrom(qsizetype start)
    {
        const char *bytes = m_bytes.constData();
        qsizetype end = m_used;
        while (end > start && quint8(bytes[end - 1]) <= ' ')
            --end;
        qsizetype first = start;
        while (first < end && quint8(bytes[first]) <= ' ')
            ++first;
        // Bytes are moved only when leading blanks were found. Example: " ab " written from start
        // s: end falls to s+3, first rises to s+1, two bytes are moved down to s, and m_used
        // becomes s+2.
        if (first > start)
            std::memmove(m_bytes.data() + start, bytes + first, size_t(end - first));
        m_used = start + (end - first);
    }
    QByteArray take()
    {
        // Drops the spare capacity before moving out; m_bytes is left moved-from afterwards.
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    // A page of many rows is tens of megabytes written once: taking its memory in 2 MB pages
    // instead of 4 KB ones saves thousands of page faults, which cost as much as the writing.
    void preferLargePages()
    {
#if defined(MADV_HUGEPAGE)
        const std::uintptr_t large = std::uintptr_t(2) << 20;
        const auto start = std::uintptr_t(m_bytes.data());
        // Rounds the buffer's start up and its end down to 2 MB boundaries, so madvise only gets
        // whole aligned huge pages that lie inside the buffer. A buffer that does not span a full
        // aligned 2 MB range gets no advice.
        const std::uintptr_t first = (start + large - 1) & ~(large - 1);
        const std::uintptr_t last = (start + std::uintptr_t(m_bytes.size())) & ~(large - 1);
        if (last > first)
            madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
    }
    void reserve(qsizetype more)
    {
        if (m_used + more > m_bytes.size()) {
            // Grows to 1.5 times the current size or to exactly what is needed, whichever is
            // larger. Example: 4096 bytes with 4000 used and 200 more gives 6144. The resize may
            // move the storage, so the advice is given again afterwards.
            m_bytes.resize(std::max(m_bytes.size() + m_bytes.size() / 2, m_used + more));
            preferLargePages();
        }
    }
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

// Per-column state computed once per page; the cell openings already hold the attribute, so each
// cell costs a single put.
struct Column
{
    QByteArray attribute;
    QByteArray plainCell;
    QByteArray shadedCell;
    int flag = 0;
    bool rowNumber = false;
    bool shown = false;
};

std::vector<Column> columnsOf(const PageLayout &layout, int count)
{
    // More result columns than the definition describes is an error; fewer are allowed, and the
    // extra entries of the definition are ignored.
    if (count > layout.captions.size() || count > layout.attributes.size() || count > layout.sumflags.size()) {
        const QString text =
            bulgarian(layout.lang)
                ? QStringLiteral("Справката има %1 колони, а определението ѝ дава само %2 заглавия, %3 типа и %4 "
                                 "знака за сумиране.")
                : QStringLiteral("The report has %1 result columns, but its definition gives only %2 captions, %3 "
                                 "types and %4 sum flags.");
        fail(text.arg(count).arg(layout.captions.size()).arg(layout.attributes.size()).arg(layout.sumflags.size()));
    }
    std::vector<Column> columns(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Column &column = columns[size_t(i)];
        bool ok = false;
        // A sum flag must be a whole number. Flag 1 formats the value as a number and sums it;
        // flags above 1 only format it; 0 or less writes the value as text.
        column.flag = layout.sumflags.at(i).toInt(&ok);
        if (!ok) {
            const QString text = bulgarian(layout.lang) ? QStringLiteral("\"%1\" не е цяло число")
                                                        : QStringLiteral("\"%1\" is an invalid integer");
            fail(text.arg(layout.sumflags.at(i)));
        }
        column.rowNumber = isRowNumberColumn(layout.attributes.at(i));
        // A row-number column gets no attribute, so its cells open as a bare <td>, and its
        // sums-row cell is a bare <th> unless it is the first column.
        column.attribute = column.rowNumber ? QByteArray() : layout.attributes.at(i).toUtf8();
        column.plainCell = "<td" + column.attribute + ">";
        // With optimize, the shaded opening equals the plain one, so every row looks alike.
        column.shadedCell = "<td" + column.attribute + (layout.optimize ? ">" : " BGCOLOR=\"#DDFFFF\">");
        // shown may hold fewer entries than there are columns; value(i, true) shows any column
        // that has no entry.
        column.shown = layout.shown.value(i, true);
    }
    return columns;
}

// Rows as read are written from the server's bytes; a row changed since has typed values only.
void appendCell(Page &out, const vtl::db::Query &result, int row, int column, const Column &definition,
                const PageLayout &layout, double &sum)
{
    // Whether the row still holds the bytes as the server sent them decides which of the two ways
    // each branch below reads the value.
    const bool asRead = result.hasServerText(row);
    if (definition.flag >= 1) {
        const std::optional<CellNumber> number =
            asRead ? cellNumber(result.fieldInfo(column).type, result.serverText(row, column))
                   : cellNumber(result.value(row, column));
        if (!number) {
            const QString text = bulgarian(layout.lang) ? QStringLiteral("\"%1\" не е число (колона %2)")
                                                        : QStringLiteral("\"%1\" is not a valid number (column %2)");
            fail(text.arg(vtl::db::valueText(result.value(row, column)), layout.captions.at(column)));
        }
        // Flags above 1 write the formatted number but add nothing to the column's sum.
        if (definition.flag == 1)
            sum += number->value;
        out.put(number->text.toUtf8());
        return;
    }
    if (definition.rowNumber) {
        char digits[16];
        // The number is counted from 1, so the first row shows 1; 16 chars hold any int, and
        // to_chars returns the end of the digits written.
        out.put(QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, row + 1).ptr - digits));
        return;
    }
    const qsizetype start = out.size();
    const QByteArrayView serverText = asRead ? result.serverText(row, column) : QByteArrayView();
    // A null server value writes nothing, and the cell stays empty.
    if (asRead && serverText.isNull())
        return;
    // When printsItself accepts the server's bytes for the field's type, they are copied unchanged
    // and no value text is built.
    if (asRead && vtl::db::printsItself(result.fieldInfo(column).type, serverText))
        out.put(serverText);
    else
        out.put(vtl::db::valueText(result.value(row, column)).toUtf8());
    out.trimFrom(start);
}

} // namespace

QByteArray reportPage(const PageLayout &layout, const vtl::db::Query &result)
{
    const int count = result.fieldCount();
    const std::vector<Column> columns = columnsOf(layout, count);
    std::vector<double> sums(size_t(count), 0.0);

    // The estimate is 48 bytes per cell plus 4 KB for the frame; for example, 1000 records of 5
    // columns start at 244,096 bytes.
    Page page(qsizetype(result.recordCount()) * count * 48 + 4096);
    page.line(QByteArrayView(head));
    // Only the time follows the locale's long format; the date part is fixed.
    page.line(QStringLiteral("<font size=3>") + layout.companyname + QStringLiteral("</font><br><font size=1>") +
              layout.printedAt.toString(QStringLiteral("yyyy-MM-dd ")) +
              layout.timeLocale.toString(layout.printedAt, layout.timeLocale.timeFormat(QLocale::LongFormat)) +
              QStringLiteral("</font><br><br>"));
    page.line(QStringLiteral("<font size=3><b>") + layout.title + QStringLiteral("</b></font><br>"));
    for (const QString &variable : layout.variableLines)
        page.line(QStringLiteral("<font size=2><b>") + variable + QStringLiteral("</b></font><br>"));
    page.line(QStringLiteral("<br><font size=%1><TABLE border=\"1\" cellspacing=\"0\" cellpadding=\"1\">").arg(layout.size));

    page.line(QByteArrayView("<tr>"));
    for (int i = 0; i < count; ++i) {
        if (columns[size_t(i)].shown)
            page.line(QStringLiteral("<th align=center BGCOLOR=\"#DDFFFF\">") + layout.captions.at(i) + QStringLiteral("</th>"));
    }
    page.line(QByteArrayView("</tr>"));

    // The lines of the rows are appended whole, line end included: fewer appends per cell.
    const QByteArrayView rowStart = "<tr>\r\n", cellEnd = "</td>\r\n", rowEnd = "</tr>\r\n";
    for (int row = 0; row < result.recordCount(); ++row) {
        // Rows counted from 0 are shaded when odd, that is the second, fourth and so on on the
        // page.
        const bool shaded = row % 2 == 1;
        page.put(rowStart);
        for (int i = 0; i < count; ++i) {
            const Column &column = columns[size_t(i)];
            if (!column.shown)
                continue;
            page.put(shaded ? column.shadedCell : column.plainCell);
            appendCell(page, result, row, i, column, layout, sums[size_t(i)]);
            page.put(cellEnd);
        }
        page.put(rowEnd);
    }

    // The sums row appears only when at least one column has flag 1, hidden columns included.
    bool summed = false;
    for (const Column &column : columns)
        summed = summed || column.flag == 1;
    if (summed) {
        page.line(QByteArrayView("<tr>"));
        for (int i = 0; i < count; ++i) {
            const Column &column = columns[size_t(i)];
            if (!column.shown)
                continue;
            const QByteArray sum = column.flag == 1 ? pageNumber(sums[size_t(i)]).toUtf8() : QByteArray();
            // The first result column, when shown, holds its own sum if it is summed and the ∑:
            // label otherwise, right-aligned whatever its attribute says.
            if (i == 0)
                page.line("<th align=right BGCOLOR=\"#FFFFFF\">" + (column.flag == 1 ? sum : QByteArray("∑:")) + "</th>");
            else
                page.line("<th" + column.attribute + " BGCOLOR=\"#FFFFFF\">" + sum + "</th>");
        }
        page.line(QByteArrayView("</tr>"));
    }

    page.line(QByteArrayView("</TABLE></font><br><br>"));
    page.line(QStringLiteral("<hr><font size=2>") + layout.footer + QStringLiteral("</font>"));
    page.line(QByteArrayView("</body></html>"));
    return page.take();
}

QString viewHtml(const QByteArray &page)
{
    // Strips BGCOLOR only from the opening tags of <th> elements, keeping the rest of the tag
    // through group 1; the shading of <td> cells stays. The expression is compiled once per
    // process.
    static const QRegularExpression titleColour(QStringLiteral("(<th[^>]*) BGCOLOR=\"#[0-9A-Fa-f]{6}\""));
    return QString::fromUtf8(page).replace(titleColour, QStringLiteral("\\1"));
}

} // namespace reportdesk
