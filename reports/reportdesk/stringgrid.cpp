/*
 * A read-only table widget with single row selection and no row header, whose column captions can
 * be read and set as named translatable texts keyed by column index. setColumns gives the captions
 * and widths, and translatableTexts and setTranslatableText use the same
 * "columns[i].title.caption" names.
 */
#include "reports/reportdesk/stringgrid.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace reportdesk {

StringGrid::StringGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // Rows are a little taller than one line of text, with 8 pixels to spare.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
}

void StringGrid::setColumns(const QList<QPair<QString, int>> &columns)
{
    setColumnCount(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        setHorizontalHeaderItem(i, new QTableWidgetItem(columns[i].first));
        setColumnWidth(i, columns[i].second);
        // A width of 0 also hides the column, so data can sit in columns that are never shown.
        setColumnHidden(i, columns[i].second == 0);
    }
}

QList<QPair<QString, QString>> StringGrid::translatableTexts() const
{
    QList<QPair<QString, QString>> texts;
    for (int i = 0; i < columnCount(); ++i) {
        const QTableWidgetItem *title = horizontalHeaderItem(i);
        // Columns without a caption, such as hidden data columns, are not offered for translation.
        if (title && !title->text().isEmpty())
            texts.append({QStringLiteral("columns[%1].title.caption").arg(i), title->text()});
    }
    return texts;
}

void StringGrid::setTranslatableText(const QString &property, const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^columns\\[(\\d+)\\]\\.title\\.caption$"));
    const QRegularExpressionMatch match = pattern.match(property);
    if (!match.hasMatch())
        return;
    // An index with no header item gives null, and nothing changes.
    if (QTableWidgetItem *title = horizontalHeaderItem(match.captured(1).toInt()))
        title->setText(text);
}

} // namespace reportdesk
