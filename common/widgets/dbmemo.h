#pragma once
#include "common/widgets/fieldlink.h"

#include <QPlainTextEdit>

namespace vtl::widgets {

/// A multi-line text showing one field of a query's current row. Leaving it puts a
/// changed text into the row (edit state, not posted) and emits editingDone().
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setField(vtl::db::Query *query, const QString &field) { m_link.setField(query, field); }
    const FieldLink &link() const { return m_link; }

signals:
    void editingDone();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();

    FieldLink m_link;
};

} // namespace vtl::widgets
