#pragma once
#include "common/db/query.h"
#include "common/widgets/dbgrid.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <memory>

namespace Ui {
class TSearchForm;
}

namespace vtl {

/// The modal pick-from-list dialog over an id/name select of the caller.
///
/// The caller optionally presets `name_ed`, then calls pick() with a select whose
/// result has the columns `kod` and `name` and the conditions "... like :KOD" and
/// "... like :NAME" (HAVING on the aliases, or WHERE on the underlying columns);
/// when it returns true (Tag is 1) kod() and name() are the chosen row. The dialog
/// fills both parameters with "%" + filter text + "%" and queries again on every
/// keystroke; the filter texts stay from one showing to the next. A keyed select
/// (vtl::db::keyedSelect) is read a page at a time as the list scrolls, and Ctrl+End reads
/// its last page without the rows between.
class TSearchForm : public QDialog
{
    Q_OBJECT
public:
    /// The window definition of the program that uses the dialog: the document
    /// modules, payments, expenses and listdesk differ in captions and keys.
    enum class Variant { Documents, Payments, Expenses, Listdesk };

    /// `MySQL51` is the program's connection; `lang` the configured language, for
    /// the help page.
    TSearchForm(vtl::db::Connection &MySQL51, Variant variant, const QString &lang,
                QWidget *parent = nullptr);
    ~TSearchForm() override;

    /// Runs before each open with the filters bound and their typed texts (id, name): it may
    /// choose the caller's statement for them.
    using Prepare = std::function<void(vtl::db::Query &, const QString &kod, const QString &name)>;

    /// Sets the select of SQLQuery1, shows the dialog modally through the dialog
    /// seam and tells whether a row was chosen (Tag is 1).
    bool pick(const QString &select);
    /// A keyed select; `prepare` may replace it before each open by another keyed select of
    /// the same rows (setKeyedSql), whose backward statement then serves Ctrl+End and the gap.
    bool pick(const vtl::db::KeyedSelect &select, Prepare prepare = {});

    /// The chosen row's key and text as plain text; empty when the list is empty.
    QString kod();
    QString name();

    /// 0: nothing chosen; 1: the current row of SQLQuery1 is the choice.
    int Tag = 0;
    /// The caller's select; its :KOD and :NAME are filled by the dialog.
    vtl::db::Query SQLQuery1;

    /// The controls of the window definition.
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton3;
    QGroupBox *GroupBox1;
    /// The id filter.
    QLineEdit *kod_ed;
    /// The text filter; a caller may preset it before pick().
    QLineEdit *name_ed;
    vtl::widgets::DBGrid *DBGrid1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// What a key pressed in the dialog does, by where it is pressed.
    enum class Place { Filter, Grid, Elsewhere };
    enum class KeyAction { None, Accept, Close, FocusGrid };
    static KeyAction keyAction(Place place, int key);
    /// Whether a key released in the grid sends the focus back to the name filter
    /// (expenses: any key but Enter, the arrows, Page Up and Page Down).
    static bool releaseReturnsToFilter(Variant variant, int key);

    void FormShow();
    void SQLQuery1BeforeOpen();
    void filterChange();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void DBGrid1KeyUp(int key);
    void reopen();
    Place placeOf(QObject *watched) const;
    QString currentText(const QString &field);

    std::unique_ptr<Ui::TSearchForm> ui;
    Variant m_variant;
    QString m_lang;
    Prepare m_prepare;
};

} // namespace vtl
