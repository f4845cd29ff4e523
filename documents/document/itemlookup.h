#pragma once
#include "common/db/query.h"

#include <QObject>
#include <QString>
#include <functional>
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

} // namespace document
