#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

namespace vtl::db {
class Query;
}

namespace vtl::widgets {

/// Binds a data-aware control to one field of a query: the field's text at the
/// query's current row, and writing typed text back into that row.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);

    void setField(vtl::db::Query *query, const QString &field);
    vtl::db::Query *query() const;
    QString fieldName() const { return m_field; }

    /// The field's text at the current row; empty without a row or such a field.
    QString text() const;
    /// Puts the current row in edit state (an empty query gets a new row) and sets the
    /// field from `text`; the same text as stored writes nothing. A text the field
    /// cannot hold (no number for a number column ...) is refused with an error box that
    /// names the field as `control` shows it (fieldCaption). False when it was not
    /// written; the control then shows text() again.
    bool write(const QString &text, QWidget *control);

signals:
    /// The value shown may have changed: the query opened, moved or its row changed.
    void changed();

private:
    int column() const;

    QPointer<vtl::db::Query> m_query;
    QString m_field;
};

} // namespace vtl::widgets
