#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace analyzes {

/// One row of vtl_per_analyzes as the dashboard ships it.
struct Analysis
{
    int id;
    QString nameBg;
    QString nameEn;
    QString query; ///< its lines joined with CR LF
    QString titleBg;
    QString titleEn;
    int min;
    int max;
    int step;
};

/// The six default analyses, in the order of their ids.
const QList<Analysis> &defaultAnalyses();

/// The definitions script run at every start, each statement ended by "&": the table,
/// the missing defaults, the archive and its two triggers. `literal` writes a text as a
/// quoted SQL literal.
QString definitionsScript(const std::function<QString(const QString &)> &literal);

/// The query chart 1 to 4 holds before any analysis is put into it.
QString startQuery(int chart);

} // namespace analyzes
