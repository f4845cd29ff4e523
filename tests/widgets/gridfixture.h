/*
 * Shared fixture for grid widget tests. It keeps one empty test database per test program and
 * recreates a five-row table for each test. A window holds a DBGrid bound to a query on that
 * table. Each editingDone from the grid saves the current row at once: rows with a key are posted
 * and applied, and rows appended by the grid without a key have their pending changes discarded.
 * Every save is recorded with its row number and key so tests can check when and for which row
 * editing ended.
 */
#pragma once
#include "common/db/query.h"
#include "common/seams/guarded.h"
#include "common/widgets/dbgrid.h"
#include "tests/support/gui.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
// The type name is printed too, so a failure shows whether a value differs in type or only in
// text.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}

// One empty database for this test program; each test fills its own table.
inline vtl::test::TestDatabase &widgetsDatabase()
{
    // A function-local static is created on the first call and shared by every test in this
    // binary.
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
    return database;
}

// A window with a lines grid over a real table, saved the way the document windows
// save it: editing done on a row with a key posts and applies it at once, on a row
// without one (appended by the grid) discards the pending changes.
class GridWindow : public vtl::test::GuiTest
{
protected:
    struct Done
    {
        int row;
        QVariant pkey;
    };

    // The table is dropped and recreated, so each test starts from the same rows whatever earlier
    // tests changed. The rows include a zero date, a null date, a Cyrillic name and a large price.
    void SetUp() override
    {
        vtl::db::Connection &db = widgetsDatabase().connection();
        db.exec("drop table if exists grid_lines");
        db.exec("create table grid_lines (pkey int auto_increment primary key, name varchar(20) not null,"
                " qty decimal(10,3), price decimal(12,2), allowed tinyint not null default 0, dat date)");
        db.exec("insert into grid_lines (name, qty, price, allowed, dat) values"
                " ('Bolt', 2, 12.5, 1, '2024-01-10'), ('Nut', 0.125, 1234.5, 0, '0000-00-00'),"
                " ('Washer', 10, 0.1, 1, null), ('Screw', 1.5, 9999999.99, 0, '2024-02-29'),"
                " ('Пружина', 3, 7, 1, '2023-12-31')");

        // The update statement leaves out dat, matching the read-only Date column. :OLD_pkey binds
        // the key the row had when read.
        query.setSql("select pkey, name, qty, price, allowed, dat from grid_lines order by pkey");
        query.setUpdateSql("update grid_lines set name=:name, qty=:qty, price=:price, allowed=:allowed"
                           " where pkey=:OLD_pkey");
        query.open();

        // The hidden key column still counts in the model's column numbers, which is why
        // nameColumn is 1 and allowedColumn is 4.
        grid->setColumns({
            {.title = "Key", .field = "pkey", .visible = false},
            {.title = "Description", .field = "name", .width = 160, .color = vtl::widgets::editableTint},
            {.title = "Quantity", .field = "qty", .width = 90, .displayFormat = "0.000",
             .color = vtl::widgets::editableTint},
            {.title = "Price", .field = "price", .width = 120, .displayFormat = "#,###,##0.00",
             .color = vtl::widgets::editableTint},
            {.title = "Allowed", .field = "allowed", .width = 70, .checkBox = true},
            {.title = "Date", .field = "dat", .width = 100, .readOnly = true},
        });
        grid->setQuery(&query);
        QObject::connect(grid, &vtl::widgets::DBGrid::editingDone, grid, [this] { saveRow(); });

        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        window.resize(640, 260);
        vtl::test::showWindow(window);
    }

    // Records the row and key before saving, so a test sees the call even if the save fails. A
    // null key marks a row the grid appended, whose changes are cancelled instead of written.
    void saveRow()
    {
        done.append({query.recNo(), query.field("pkey").value()});
        vtl::guarded(&window, [this] {
            if (query.field("pkey").isNull()) {
                query.cancelUpdates();
                return;
            }
            query.edit();
            query.post();
            query.applyUpdates();
        });
    }

    QVariant stored(const QString &sql) { return widgetsDatabase().connection().selectValue(sql); }
    // Reads the model's display data, so the column's display format applies.
    QString shown(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    int rows() const { return grid->model()->rowCount(); }

    static constexpr int nameColumn = 1;
    static constexpr int qtyColumn = 2;
    static constexpr int allowedColumn = 4;

    // Declared before the window, so the window and the grid it owns are destroyed before the
    // query the grid points to.
    vtl::db::Query query{&widgetsDatabase().connection()};
    QList<Done> done;
    QWidget window;
    // The layout makes the window the grid's parent, which then deletes it. The raw pointers are
    // never deleted here.
    vtl::widgets::DBGrid *grid = new vtl::widgets::DBGrid;
    QLineEdit *other = new QLineEdit;
};
