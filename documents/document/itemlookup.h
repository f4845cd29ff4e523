#pragma once
#include "common/db/query.h"
#include "common/dialogs/tsearchform.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

namespace vtl::widgets {
class ButtonEdit;
}

namespace document {

class EditingEnd;
class TMainForm;

/// The item field of a new line (`kod`, with its name in `sname`): typed as an id, a
/// barcode or part of the name, or picked from the list. receipt and sales differ only in
/// its Rules.
class ItemLookup : public QObject
{
    Q_OBJECT
public:
    struct Rules
    {
        /// Services are never found by typing (receipt; sales in wastage mode).
        bool goodsOnly = true;
        /// The pick list's select: columns `kod` and `name`, conditions on :KOD and :NAME,
        /// read a page at a time along the keys of its order.
        vtl::db::KeyedSelect pickSql;
        /// Sales: the pick list's select for a typed name that few items hold, found through
        /// the pieces of the names (its parameters GRAM1 to GRAM3 from namePieces).
        vtl::db::KeyedSelect piecesSql = {};
        /// Sales: runs before each open of the pick list with the typed texts and chooses
        /// pickSql or piecesSql; both give the same rows.
        vtl::TSearchForm::Prepare prepare = {};
        /// Runs after a typed item was found (sales: the price look-up).
        std::function<void()> found = {};

        /// All goods, plain names.
        static Rules receipt();
        /// The items that have receipt lines, named with their stock ("na" for a
        /// service), by name; `wastage` leaves the services out.
        static Rules sales(bool wastage);
    };

    /// Binds the look-up to the window's fields; Enter moves on to `quantity` once an
    /// item is there. Clearing the id clears the name beside it.
    ItemLookup(TMainForm &window, vtl::widgets::ButtonEdit *kod, QLineEdit *sname, QWidget *quantity, Rules rules);

    /// The typed look-up: the first item found fills the field and its name, then the
    /// module's `found` step runs; none empties both.
    void kodEditingDone();
    /// Enter in the field: the pick list when it is empty, a typed text looked up; then
    /// on to the quantity once the field holds an item.
    void kodKeyPress();
    /// The pick list; a chosen row puts its id and text into the fields.
    void kodButtonClick();

    Rules rules;

private:
    TMainForm &m_window;
    vtl::widgets::ButtonEdit *m_kod;
    QLineEdit *m_sname;
    QWidget *m_quantity;
    EditingEnd *m_end;
};

/// The three pieces of a typed name (its first, middle and last three characters) that
/// vtl_item_grams holds for every item whose pick text contains it, as the parameters GRAM1
/// to GRAM3; none when the text may match past the name or holds a wildcard or an escape.
std::optional<vtl::db::Params> namePieces(const QString &typed);

} // namespace document
