#include "reports/reportdesk/reportpage.h"

#include "common/db/field.h"
#include "common/db/query.h"
#include "reports/reportdesk/definition.h"
#include "reports/reportdesk/pagenumber.h"
#include "reports/reportdesk/prompts.h"

#include <QRegularExpression>

#include <stdexcept>
#include <vector>

namespace reportdesk {
namespace {

const char *const head =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>Справка</title>"
    "<style>table, td, th {border: 1px solid #ddd;}tr:nth-child(even) {background-color: #f2f2f2}"
    "th {background-color: #4CAF50;color: white;}</style></head><body>";

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// Blanks and control characters off both ends, as a cell is written.
QString trimmedCell(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

class Page
{
public:
    void line(const QByteArray &text)
    {
        bytes += text;
        bytes += "\r\n";
    }
    void line(const QString &text) { line(text.toUtf8()); }
    QByteArray bytes;
};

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
        column.flag = layout.sumflags.at(i).toInt(&ok);
        if (!ok) {
            const QString text = bulgarian(layout.lang) ? QStringLiteral("\"%1\" не е цяло число")
                                                        : QStringLiteral("\"%1\" is an invalid integer");
            fail(text.arg(layout.sumflags.at(i)));
        }
        column.rowNumber = isRowNumberColumn(layout.attributes.at(i));
        column.attribute = column.rowNumber ? QByteArray() : layout.attributes.at(i).toUtf8();
        column.plainCell = "<td" + column.attribute + ">";
        column.shadedCell = "<td" + column.attribute + (layout.optimize ? ">" : " BGCOLOR=\"#DDFFFF\">");
        column.shown = layout.shown.value(i, true);
    }
    return columns;
}

QString cellText(const vtl::db::Query &result, int row, int column, const Column &definition, const PageLayout &layout,
                 double &sum)
{
    if (definition.flag >= 1) {
        const QVariant value = result.value(row, column);
        const std::optional<CellNumber> number = cellNumber(value);
        if (!number) {
            const QString text = bulgarian(layout.lang) ? QStringLiteral("\"%1\" не е число (колона %2)")
                                                        : QStringLiteral("\"%1\" is not a valid number (column %2)");
            fail(text.arg(vtl::db::valueText(value), layout.captions.at(column)));
        }
        if (definition.flag == 1)
            sum += number->value;
        return number->text;
    }
    if (definition.rowNumber)
        return QString::number(row + 1);
    return trimmedCell(vtl::db::valueText(result.value(row, column)));
}

} // namespace

QByteArray reportPage(const PageLayout &layout, const vtl::db::Query &result)
{
    const int count = result.fieldCount();
    const std::vector<Column> columns = columnsOf(layout, count);
    std::vector<double> sums(size_t(count), 0.0);

    Page page;
    page.bytes.reserve(qsizetype(result.recordCount()) * count * 48 + 4096);
    page.line(QByteArray(head));
    page.line(QStringLiteral("<font size=3>") + layout.companyname + QStringLiteral("</font><br><font size=1>") +
              layout.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("</font><br><br>"));
    page.line(QStringLiteral("<font size=3><b>") + layout.title + QStringLiteral("</b></font><br>"));
    for (const QString &variable : layout.variableLines)
        page.line(QStringLiteral("<font size=2><b>") + variable + QStringLiteral("</b></font><br>"));
    page.line(QStringLiteral("<br><font size=%1><TABLE border=\"1\" cellspacing=\"0\" cellpadding=\"1\">").arg(layout.size));

    page.line(QByteArray("<tr>"));
    for (int i = 0; i < count; ++i) {
        if (columns[size_t(i)].shown)
            page.line(QStringLiteral("<th align=center BGCOLOR=\"#DDFFFF\">") + layout.captions.at(i) + QStringLiteral("</th>"));
    }
    page.line(QByteArray("</tr>"));

    for (int row = 0; row < result.recordCount(); ++row) {
        const bool shaded = row % 2 == 1;
        page.line(QByteArray("<tr>"));
        for (int i = 0; i < count; ++i) {
            const Column &column = columns[size_t(i)];
            if (!column.shown)
                continue;
            page.bytes += shaded ? column.shadedCell : column.plainCell;
            page.bytes += cellText(result, row, i, column, layout, sums[size_t(i)]).toUtf8();
            page.line(QByteArray("</td>"));
        }
        page.line(QByteArray("</tr>"));
    }

    bool summed = false;
    for (const Column &column : columns)
        summed = summed || column.flag == 1;
    if (summed) {
        page.line(QByteArray("<tr>"));
        for (int i = 0; i < count; ++i) {
            const Column &column = columns[size_t(i)];
            if (!column.shown)
                continue;
            const QByteArray sum = column.flag == 1 ? pageNumber(sums[size_t(i)]).toUtf8() : QByteArray();
            if (i == 0)
                page.line("<th align=right BGCOLOR=\"#FFFFFF\">" + (column.flag == 1 ? sum : QByteArray("∑:")) + "</th>");
            else
                page.line("<th" + column.attribute + " BGCOLOR=\"#FFFFFF\">" + sum + "</th>");
        }
        page.line(QByteArray("</tr>"));
    }

    page.line(QByteArray("</TABLE></font><br><br>"));
    page.line(QStringLiteral("<hr><font size=2>") + layout.footer + QStringLiteral("</font>"));
    page.line(QByteArray("</body></html>"));
    return page.bytes;
}

QString viewHtml(const QByteArray &page)
{
    static const QRegularExpression titleColour(QStringLiteral("(<th[^>]*) BGCOLOR=\"#[0-9A-Fa-f]{6}\""));
    return QString::fromUtf8(page).replace(titleColour, QStringLiteral("\\1"));
}

} // namespace reportdesk
