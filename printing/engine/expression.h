#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace vtl::report {

/// One [expression] of a text object, parsed once and evaluated per row.
struct Expression
{
    enum class Kind {
        Field,      ///< dataset.field or dataset."field"
        Page,       ///< PAGE#
        TotalPages, ///< TOTALPAGES
        Line,       ///< LINE#
        Date,       ///< DATE
        Time,       ///< TIME
        Aggregate,  ///< SUM, COUNT, MIN, MAX, AVG
        Invalid,    ///< prints as a marker and is reported
    };
    enum class Function { Sum, Count, Min, Max, Avg };

    Kind kind = Kind::Invalid;
    Function function = Function::Sum;
    QString dataset;
    QString field;       ///< empty for COUNT(dataset)
    bool pageScope = false; ///< the aggregate's second argument "page"
    QString format;      ///< after the colon, empty for none
    QString source;      ///< the text between the brackets
    QString problem;     ///< why an Invalid expression is one
};

/// A text object's text split into literal pieces and expressions.
struct CompiledText
{
    struct Part
    {
        QString literal;
        bool isExpression = false;
        Expression expression;
    };
    QList<Part> parts;

    bool isConstant() const { return parts.isEmpty() || (parts.size() == 1 && !parts.front().isExpression); }
    bool usesTotalPages() const;
};

/// Splits a text at its [expressions]: "[[" is a literal "[", text outside brackets is
/// kept as it stands, an unclosed "[" makes the rest one Invalid expression.
CompiledText compileText(const QString &text);

/// Parses the inside of one pair of brackets.
Expression parseExpression(const QString &source);

/// The marker a failed expression prints as: "[?" source "]".
QString failureMarker(const QString &source);

/// A value as text through a format: none gives the plain text of the value (decimals
/// with their scale, dates yyyy-mm-dd); a number format ("0.00", "#,##0.00", see
/// vtl::formatNumber) for numbers; a date and time format of yyyy, yy, mm, dd, hh, nn,
/// ss (mm after hh is minutes) for dates and times. A value the format does not fit
/// prints as its plain text.
QString formatValue(const QVariant &value, const QString &format);

} // namespace vtl::report
