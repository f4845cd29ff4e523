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

/// The statement run at every start that adds the default analyses missing from
/// vtl_per_analyzes and leaves the others as they are. `literal` writes a text as a quoted
/// SQL literal.
QString missingDefaultsStatement(const std::function<QString(const QString &)> &literal);

/// The query chart 1 to 4 holds before any analysis is put into it.
QString startQuery(int chart);

} // namespace analyzes
