#pragma once
#include "common/widgets/edit.h"
#include "common/widgets/fieldlink.h"
#include "common/widgets/pendingedit.h"

namespace vtl::widgets {

/// An edit showing one field of a query's current row. When its editing is done
/// (Enter or leaving it) a changed text goes into the row (edit state, not posted)
/// before editingDone(), whose handler posts and applies it; a text the field cannot
/// hold is refused with an error box, the stored value comes back and editingDone()
/// does not fire. Typing still pending when the window closes or hides is done the
/// same way (or taken back, see setPendingEditOnHide()).
class DBEdit : public Edit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void setField(vtl::db::Query *query, const QString &field) { m_link.setField(query, field); }
    const FieldLink &link() const { return m_link; }

    /// What closing or hiding the window does with typing still pending; Commit by default.
    void setPendingEditOnHide(PendingEdit action) { m_hide.onHide = action; }
    PendingEdit pendingEditOnHide() const { return m_hide.onHide; }

protected:
    bool finishEditing() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showField();

    FieldLink m_link;
    HideWatch m_hide;
};

} // namespace vtl::widgets
