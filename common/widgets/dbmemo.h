#pragma once
#include "common/widgets/fieldlink.h"
#include "common/widgets/pendingedit.h"

#include <QPlainTextEdit>

namespace vtl::widgets {

/// A multi-line text showing one field of a query's current row. Leaving it puts a
/// changed text into the row (edit state, not posted) and emits editingDone(); so does
/// closing or hiding its window while typing is pending (unless set to take it back).
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setField(vtl::db::Query *query, const QString &field) { m_link.setField(query, field); }
    const FieldLink &link() const { return m_link; }

    /// What closing or hiding the window does with typing still pending; Commit by default.
    void setPendingEditOnHide(PendingEdit action) { m_hide.onHide = action; }
    PendingEdit pendingEditOnHide() const { return m_hide.onHide; }

signals:
    void editingDone();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showField();
    /// Puts a changed text into the row; false when the field refused it.
    bool finishEditing();

    FieldLink m_link;
    HideWatch m_hide;
};

} // namespace vtl::widgets
