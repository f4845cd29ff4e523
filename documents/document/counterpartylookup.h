#pragma once
#include "common/db/connection.h"
#include "common/db/query.h"

#include <QObject>
#include <QString>

class QLabel;

namespace vtl::widgets {
class ButtonEdit;
}

namespace document {

class EditingEnd;
class TMainForm;

/// The counterparty field of a document window (`klient`, with its name in `klname`):
/// typed as an id, a barcode or other text the module matches, or picked from the list.
/// receipt, sales and protocol differ only in its Rules.
class CounterpartyLookup : public QObject
{
    Q_OBJECT
public:
    struct Rules
    {
        /// What a typed text is compared with, beside the id and the barcode.
        enum class Match {
            /// the name or the delivery address contains it (receipt, protocol)
            NameOrAddress,
            /// the registration number equals it; a blank barcode never matches (sales)
            Registration,
        };
        Match match = Match::NameOrAddress;
        /// The two labels of the pick list's composed text: name, registration, address.
        QString companyLabel;
        QString addressLabel;
        /// The column the pick list's id filter is written on ("kod", protocol "id").
        QString idFilter = QStringLiteral("kod");
        /// Enter on an empty field opens the pick list; afterwards a chosen counterparty
        /// moves on to the next field (sales, protocol) or the focus stays (receipt).
        bool movesOnAfterPick = true;

        static Rules receipt();
        static Rules sales(const QString &lang);
        static Rules protocol(const QString &lang);
    };

    /// Binds the look-up to the window's fields; Enter on a whole number moves to `next`.
    CounterpartyLookup(TMainForm &window, vtl::widgets::ButtonEdit *klient, QLabel *klname, QWidget *next,
                       Rules rules);

    /// The typed look-up: the first counterparty found fills the field and its name;
    /// none empties both.
    void klientEditingDone();
    /// Enter in the field: the pick list when it is empty; a typed text is looked up
    /// first, and the focus moves on once the field holds a counterparty's id.
    void klientKeyPress();
    /// The pick list; a chosen row puts its id and composed text into the fields.
    void klientButtonClick();

    Rules rules;

    /// The pick list's select for these rules (its labels as literals of `connection`),
    /// read a page at a time along the counterparties' key.
    static vtl::db::KeyedSelect pickSql(const vtl::db::Connection &connection, const Rules &rules);

private:

    TMainForm &m_window;
    vtl::widgets::ButtonEdit *m_klient;
    QLabel *m_klname;
    QWidget *m_next;
    EditingEnd *m_end;
};

} // namespace document
