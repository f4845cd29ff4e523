#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"
#include "ui_tform2.h"

#include <QDialog>

namespace orders {

/// The manufacturer pick dialog: the manufacturers filtered by id and name from their
/// start, each marked when the selection text holds its id; a click on the mark chooses
/// or drops one. The selection text is kept in `selected` while the dialog is open.
class TForm2 : public QDialog, public Ui::TForm2
{
    Q_OBJECT
public:
    TForm2(vtl::db::Connection &connection, const QString &lang, QWidget *parent = nullptr);

    /// Shows the dialog on `selection` and tells whether the user accepted; the
    /// selection text as changed is then in selected->text().
    bool choose(const QString &selection);

    vtl::db::Query SQLQuery1;
    /// The result: 1 accepted, 0 not.
    int Tag = 0;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reopen();
    /// The current row's mark changed: its id joins or leaves the selection text.
    void selectedChange();
    void finish(int result);

    QString m_lang;
};

} // namespace orders
