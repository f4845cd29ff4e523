#include "tests/documents/linesfixture.h"

namespace documents::test {

// Ids, barcodes, names and addresses chosen so that a text can match several rows: 7 is
// an id and a digit of other names, "3800007" a barcode, "Sofia" an address; "LOG-12" and
// "NUT-7MM" are barcodes that are no numbers.
void LinesTest::SetUpTestSuite()
{
    DocumentTest::SetUpTestSuite();
    vtl::db::Connection &connection = db();
    connection.exec(QStringLiteral(
        "insert into vtl_cp (id, name, reg_n, adr_del, barcode) values "
        "(7, 'Seven Supplies', '111222333', 'Plovdiv, 7 Main St', '3800007'), "
        "(12, 'Route 7 Logistics', '444555666', 'Sofia, Vitosha 12', 'LOG-12'), "
        "(13, 'Blank Barcode Ltd', '999888777', 'Varna', ' '), "
        "(14, '', '777', 'Nameless', '')"));
    connection.exec(QStringLiteral(
        "insert into vtl_items (id, name, price, isservice, barcode, measure) values "
        "(7, 'Steel bolt M7', 0.3, 0, '4000007', 0), "
        "(17, 'Nut 7 mm', 0.1, 0, 'NUT-7MM', 0), "
        "(20, 'Delivery service', 15, 1, '4000020', 0), "
        "(21, 'Cable tie', 0.05, 0, '4000021', 0)"));
}

} // namespace documents::test
