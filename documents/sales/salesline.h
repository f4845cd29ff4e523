#pragma once
#include <QString>
#include <QVariant>

namespace vtl::db {
class Connection;
}

namespace sales {

/// One line as the sales routines take it.
struct LineValues
{
    qint64 item = 0;
    double quantity = 0;
    double price = 0;
    double discount = 0;
    double vat = 0;
};

/// What one call of the line routine did.
struct StoredLine
{
    /// The number the document has (@result): the proposed one, or the one the routine
    /// gave when the proposal was taken.
    QString number;
    /// The part of the quantity the stock did not cover, which the routine did not store.
    double unsold = 0;
};

/// Stores one line through `vtl_sales` (`vtl_prof` for a proforma) on `connection`, every
/// value bound as a number; the routine creates the header when the document does not
/// exist. Throws vtl::db::Error with the server's message.
StoredLine storeLine(vtl::db::Connection &connection, bool proforma, const LineValues &line, qint64 type,
                     qint64 counterparty, const QVariant &proposedNumber);

} // namespace sales
