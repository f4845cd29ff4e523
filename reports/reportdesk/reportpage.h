#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vtl::db {
class Query;
}

namespace reportdesk {

/// What a report page shows beside the rows of the result.
struct PageLayout
{
    QString lang;
    QString companyname;
    QDateTime printedAt;
    /// Its long time format writes the time of printedAt; the date is always yyyy-MM-dd.
    QLocale timeLocale = QLocale::system();
    QString title;
    /// One "label + text" per variables row whose table has a label.
    QStringList variableLines;
    /// Font size of the table.
    int size = 2;
    QStringList captions;
    /// The cell attribute of each column (" align=right", "", "I").
    QStringList attributes;
    /// The sum flag of each column as written in the definition.
    QStringList sumflags;
    /// Per caption: whether its column is on the page.
    QList<bool> shown;
    /// No shaded rows.
    bool optimize = false;
    QString footer;
};

/// The HTML page of an open result: its lines, each ended by CR LF, in UTF-8. Cells are
/// written trimmed and unescaped; summed columns in the page's number form, followed by a
/// sums row. Throws std::runtime_error with a message for the user when the result has
/// more columns than the definition describes, a sum flag is no whole number or a summed
/// value is no number.
QByteArray reportPage(const PageLayout &layout, const vtl::db::Query &result);

/// The page as the window shows and prints it. A browser lets the page's style sheet
/// colour the title cells over their BGCOLOR attribute; the window's HTML view does it
/// the other way round, which leaves white titles on a pale ground. So the view gets the
/// page without the title cells' BGCOLOR; the page file keeps them.
QString viewHtml(const QByteArray &page);

} // namespace reportdesk
