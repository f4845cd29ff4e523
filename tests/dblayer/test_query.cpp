/*
 * Checks Query, a dataset over one select. It covers reading typed fields by case-insensitive
 * name, moving and locating, and editing through edit, post and remove. Changes stay pending until
 * applyUpdates writes them with the update, insert and delete statements, or until cancelUpdates
 * drops them. In those statements a field's name takes its current value, an OLD_ name takes the
 * value as read, and other names come from the query's own parameters. PagedLinesTest and GapTest
 * read lists a page at a time, by offset or by keys, and the keyed ones from both ends.
 */
#include "common/db/decimal.h"
#include "common/db/query.h"
#include "tests/dblayer/dbfixture.h"

#include <QDateTime>
#include <QSignalSpy>

using namespace vtl::db;

namespace {

// A doc_lines table as the document windows use it: key, texts, exact
// quantities and prices, dates that may be the zero date, and NULLs.
class QueryTest : public DbTest
{
protected:
    // Recreating the table each time restarts the keys at 1, so every test starts from the same
    // three rows. Row 1 holds the zero date and time and a NULL note, row 2 a NULL cena and the
    // zero datetime, and row 3 an empty note.
    void SetUp() override
    {
        exec("drop table if exists doc_lines");
        exec("create table doc_lines (pkey int auto_increment primary key, name varchar(40) not null,"
             " kol decimal(10,3) not null default 0, cena decimal(10,2), exp_date date not null default '0000-00-00',"
             " tim time, made datetime, note text)");
        exec("insert into doc_lines (name, kol, cena, exp_date, tim, made, note) values"
             " ('first', 1.125, 10.10, '0000-00-00', '00:00:00', '2024-01-10 08:30:00', null),"
             " ('second', 2.5, null, '2025-03-31', null, '0000-00-00 00:00:00', 'Бележка'),"
             " ('third', 0.001, 0.01, '2024-02-29', '12:00:01', null, '')");
        // exp_date is read as srok_god, so the write statements name the alias. Their mixed-case
        // names show that fields match without regard to case.
        q.setSql("select pkey, name, kol, cena, exp_date as srok_god, tim, made, note from doc_lines order by pkey");
        q.setUpdateSql("update doc_lines set name=:NAME, kol=:KOL, cena=:cena, exp_date=:SROK_GOD, tim=:tim,"
                       " made=:made, note=:note where pkey=:OLD_PKEY");
        q.setInsertSql("insert into doc_lines (name, kol, cena, exp_date, note) values (:name, :kol, :cena, :srok_god, :note)");
        q.setDeleteSql("delete from doc_lines where pkey=:PKEY");
    }
    // Reads one value straight from the server, past q. column is pasted into the statement, so it
    // may be an expression. The tests take an invalid result to mean the row is gone.
    QVariant stored(const QString &column, int pkey)
    {
        return connection().selectValue(QStringLiteral("select %1 from doc_lines where pkey=:P").arg(column), {{"P", pkey}});
    }
    Query q{&connection()};
};

TEST_F(QueryTest, ReadsTypedValuesByCaseInsensitiveName)
{
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldCount(), 8);
    // Integer columns come back as qlonglong.
    EXPECT_EQ(q.field("PKEY").value(), QVariant(qlonglong(1)));
    EXPECT_EQ(q.field("Name").value(), QVariant(QString("first")));
    const QVariant kol = q.field("kol").value();
    // Decimal columns come back as Decimal inside the variant, not as double, so 1.125 keeps its
    // exact digits.
    EXPECT_EQ(kol.metaType(), QMetaType::fromType<Decimal>());
    EXPECT_EQ(kol.toString(), "1.125");
    EXPECT_DOUBLE_EQ(kol.toDouble(), 1.125);
    // The zero date reads as a null QDate with empty text, while the zero time reads as the valid
    // QTime(0, 0).
    EXPECT_EQ(q.field("srok_god").value(), QVariant(QDate()));
    EXPECT_EQ(q.field("srok_god").toString(), "");
    EXPECT_EQ(q.field("tim").value(), QVariant(QTime(0, 0)));
    EXPECT_EQ(q.field("made").toString(), "2024-01-10 08:30:00");
    EXPECT_TRUE(q.field("note").isNull());
    // decimals is the scale of decimal(10,2).
    EXPECT_EQ(q.fieldInfo(q.fieldIndex("cena")).decimals, 2);
    q.next();
    EXPECT_TRUE(q.field("cena").isNull());
    EXPECT_EQ(q.field("srok_god").value(), QVariant(QDate(2025, 3, 31)));
    EXPECT_EQ(q.field("made").value(), QVariant(QDateTime()));
    EXPECT_EQ(q.field("note").toString(), "Бележка");
    // Direct access leaves the cursor where it is.
    EXPECT_EQ(q.value(2, 1).toString(), "third");
    // Row 3's note is the empty string, not NULL, so the variant holds an empty QString.
    EXPECT_EQ(q.value(2, 7), QVariant(QString("")));
    EXPECT_EQ(q.recNo(), 1);
    // An unknown name throws, while a known name on an empty result gives null, as the end of the
    // next test shows.
    EXPECT_THROW(q.field("nosuch"), Error);
}

TEST_F(QueryTest, CursorWalksLocatesAndReportsEnds)
{
    q.open();
    QStringList names;
    // After the loop, eof is true and the cursor stays on the last row, 2; last() sets eof as
    // well.
    for (q.first(); !q.eof(); q.next())
        names << q.field("name").toString();
    EXPECT_EQ(names, QStringList({"first", "second", "third"}));
    EXPECT_EQ(q.recNo(), 2);
    q.last();
    EXPECT_TRUE(q.eof());
    q.prior();
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_FALSE(q.bof());
    // locate compares by value: the text "2.500" finds the Decimal 2.5 on row 1. "FIRST" does not
    // find "first", and "abc" against an integer column finds nothing and leaves the cursor where
    // it was.
    EXPECT_TRUE(q.locate("PKEY", 3));
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_TRUE(q.locate("kol", "2.500"));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_FALSE(q.locate("name", "FIRST"));
    EXPECT_FALSE(q.locate("pkey", "abc"));
    EXPECT_EQ(q.recNo(), 1);

    q.setSql("select * from doc_lines where pkey > 100");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), -1);
    EXPECT_TRUE(q.field("name").isNull());
}

TEST_F(QueryTest, DecimalSumsStayExact)
{
    // Three bindings of one decimal column: a Decimal, a double and a text. Their sum, 0.1 + 0.2 +
    // 1234567.001, comes back exactly as 1234567.301.
    exec("create or replace table amounts (a decimal(10,3))");
    Query insert(&connection());
    connection().exec("insert into amounts values (:A), (:B), (:C)",
                      {{"A", QVariant::fromValue(*Decimal::fromString(u"0.1"))}, {"B", 0.2}, {"C", "1234567.001"}});
    Query sum(&connection());
    sum.setSql("select sum(a) as s, min(a) as m from amounts");
    sum.open();
    EXPECT_EQ(sum.field("s").toString(), "1234567.301");
    // min reads back at the column's scale, "0.100", yet equals the Decimal 0.1 by value.
    EXPECT_EQ(sum.field("m").toString(), "0.100");
    EXPECT_EQ(sum.field("m").value(), QVariant::fromValue(*Decimal::fromString(u"0.1")));
}

TEST_F(QueryTest, EditedRowIsWrittenWithOldKeyAndKeepsUntouchedValues)
{
    q.open();
    q.edit();
    // The update's where clause uses OLD_PKEY, so row 1 is written; pkey is not among its columns,
    // so 99 never reaches the server.
    q.field("pkey").setValue(99); // the update finds the row by its key as read
    q.field("kol").setValue("3.333");
    q.field("note").setValue("новa 'бележка'");
    q.post();
    // Until applyUpdates, the row is marked Updated and valueAsRead keeps the old 1.125; after it,
    // valueAsRead becomes 3.333.
    EXPECT_EQ(q.rowChange(0), Query::Change::Updated);
    EXPECT_EQ(q.field("kol").valueAsRead().toString(), "1.125");
    q.applyUpdates();
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_EQ(stored("kol", 1).toString(), "3.333");
    EXPECT_EQ(stored("note", 1).toString(), "новa 'бележка'");
    // The zero date went back as it came.
    EXPECT_EQ(stored("cast(exp_date as char)", 1).toString(), "0000-00-00");
    EXPECT_EQ(stored("cena", 1).toString(), "10.10");
    EXPECT_EQ(q.field("kol").valueAsRead().toString(), "3.333");
}

TEST_F(QueryTest, ZeroAndRealDatesSurviveAnEditOfAnotherColumn)
{
    q.open();
    // Each renamed row posts its own update. The checks that follow show every other column
    // unchanged. concat_ws drops NULLs but keeps the empty string, so row 3 ends with "|".
    for (q.first(); !q.eof(); q.next()) {
        q.edit();
        q.field("name").setValue(q.field("name").toString() + "!");
        q.post();
    }
    q.applyUpdates();
    EXPECT_EQ(connection().selectValue("select group_concat(cast(exp_date as char) order by pkey) from doc_lines").toString(),
              "0000-00-00,2025-03-31,2024-02-29");
    EXPECT_EQ(connection().selectValue("select group_concat(concat_ws('|', tim, made, cena, note) order by pkey)"
                                       " from doc_lines").toString(),
              "00:00:00|2024-01-10 08:30:00|10.10,0000-00-00 00:00:00|Бележка,12:00:01|0.01|");
    // An emptied date goes as NULL; the column refuses it with the server's words.
    q.first();
    q.edit();
    // Empty text makes the date null, and "0000-00-00" makes it the zero date (a null QDate). Text
    // in another format throws Error.
    q.field("srok_god").setValue(QString());
    EXPECT_TRUE(q.field("srok_god").isNull());
    q.field("srok_god").setValue("0000-00-00");
    EXPECT_EQ(q.field("srok_god").value(), QVariant(QDate()));
    EXPECT_THROW(q.field("srok_god").setValue("31.03.2025"), Error);
}

TEST_F(QueryTest, FailingUpdateKeepsTypedValuesAndTheServersMessage)
{
    // The trigger refuses any update that sets kol above 100, and the server passes its text on as
    // the error message.
    exec("create or replace trigger lines_check before update on doc_lines for each row"
         " if new.kol > 100 then signal sqlstate '45000' set message_text = 'Количеството е твърде голямо'; end if");
    q.open();
    q.next();
    q.edit();
    q.field("kol").setValue(250.5);
    q.field("name").setValue("changed");
    q.post();
    try {
        q.applyUpdates();
        FAIL() << "the update went through";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "Количеството е твърде голямо");
        EXPECT_EQ(e.code(), 1644u);
    }
    // The failed apply keeps the change pending with its set values, while the server's row and
    // valueAsRead stay as they were.
    EXPECT_EQ(q.pendingCount(), 1);
    EXPECT_EQ(q.field("kol").toString(), "250.5");
    EXPECT_EQ(q.field("name").toString(), "changed");
    EXPECT_EQ(q.field("kol").valueAsRead().toString(), "2.500");
    EXPECT_EQ(stored("name", 2).toString(), "second");
    // Fixed and applied again, the same pending change goes through.
    q.edit();
    q.field("kol").setValue(50);
    q.post();
    q.applyUpdates();
    EXPECT_EQ(stored("kol", 2).toString(), "50.000");
    EXPECT_EQ(stored("name", 2).toString(), "changed");
    exec("drop trigger lines_check");
}

TEST_F(QueryTest, AppendDeleteAndUpdateApplyInOrder)
{
    q.open();
    // append puts the new row at the end, row 3 after the three read. The server gives it its key
    // on insert.
    q.append();
    EXPECT_EQ(q.state(), Query::State::Insert);
    EXPECT_EQ(q.recNo(), 3);
    q.field("name").setValue("fourth");
    q.field("kol").setValue(4);
    q.field("srok_god").setValue(QDate(2030, 1, 1));
    q.post();
    q.first();
    // remove takes the row out of view at once: 3 read + 1 appended - 1 removed = 3, and the
    // cursor is on "second".
    q.remove();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.field("name").toString(), "second");
    q.edit();
    q.field("cena").setValue(QVariant::fromValue(*Decimal::fromString(u"7.77")));
    q.post();
    // Three changes wait: the insert, the delete and the update. Applied, they remove row 1, set
    // cena on row 2 and add row 4 with a NULL cena.
    EXPECT_EQ(q.pendingCount(), 3);
    q.applyUpdates();
    EXPECT_EQ(connection().selectValue("select group_concat(concat(pkey, ':', name, ':', kol, ':', ifnull(cena, '-'))"
                                       " order by pkey) from doc_lines").toString(),
              "2:second:2.500:7.77,3:third:0.001:0.01,4:fourth:4.000:-");
    // The appended row now carries the key the server gave it.
    q.last();
    EXPECT_EQ(q.field("pkey").value(), QVariant(qlonglong(4)));
}

TEST_F(QueryTest, CancelUpdatesBringsEveryRowBack)
{
    q.open();
    q.edit();
    q.field("name").setValue("x");
    q.post();
    q.next();
    q.remove();
    q.append();
    q.field("name").setValue("new");
    q.field("kol").setValue(1);
    q.field("srok_god").setValue(QDate());
    q.post();
    // cancelUpdates undoes the edit, brings back the removed row and drops the appended one, so a
    // later apply has nothing to write.
    q.cancelUpdates();
    EXPECT_EQ(q.pendingCount(), 0);
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.field("name").toString();
    EXPECT_EQ(names, QStringList({"first", "second", "third"}));
    q.applyUpdates();
    EXPECT_EQ(connection().selectValue("select count(*) from doc_lines").toInt(), 3);
}

TEST_F(QueryTest, UntouchedAppendedRowDisappearsWhenTheCursorLeaves)
{
    q.open();
    q.last();
    q.append();
    // An appended row with no field set is dropped as soon as the cursor moves, and the state
    // returns to Browse.
    EXPECT_EQ(q.recordCount(), 4);
    q.prior();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.state(), Query::State::Browse);
    // A touched one is posted instead, and then waits for applyUpdates.
    q.append();
    // Once a field is set, moving away posts the row instead of dropping it.
    q.field("name").setValue("kept");
    q.field("kol").setValue(0);
    q.field("srok_god").setValue(QDate());
    q.first();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.rowChange(3), Query::Change::Inserted);
    // The window discards an appended row without key.
    q.last();
    EXPECT_TRUE(q.field("pkey").isNull());
    q.cancelUpdates();
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(QueryTest, RequiredFieldsRefuseNullUntilTheWindowClearsThem)
{
    q.open();
    // name is NOT NULL, so it is required; the auto-increment key is not, and nullable cena is
    // not. kol and srok_god are cleared too, so post would refuse them as well, whatever their
    // default.
    EXPECT_TRUE(q.field("name").isRequired());
    EXPECT_FALSE(q.field("pkey").isRequired()); // the server gives it
    EXPECT_FALSE(q.field("cena").isRequired());
    q.append();
    EXPECT_THROW(q.post(), Error);
    EXPECT_EQ(q.state(), Query::State::Insert);
    q.field("name").setRequired(false);
    q.field("kol").setRequired(false);
    q.field("srok_god").setRequired(false);
    // post accepts the row once nothing is required, leaving NOT NULL to the server at apply time.
    q.post();
    // The server then has the last word: NOT NULL holds there.
    EXPECT_THROW(q.applyUpdates(), Error);
}

TEST_F(QueryTest, ParametersNotFieldsComeFromTheQuery)
{
    // MAXKEY is no field of the row, so the update takes it from the query's parameters. Even edit
    // and post with no change queues the update, which writes "first/2".
    q.setSql("select pkey, name from doc_lines where pkey <= :MAXKEY");
    q.setParam("maxkey", 2);
    q.setUpdateSql("update doc_lines set name=concat(:name, '/', :MAXKEY) where pkey=:pkey");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.edit();
    q.post();
    q.applyUpdates();
    EXPECT_EQ(stored("name", 1).toString(), "first/2");
}

TEST_F(QueryTest, RefreshKeepsTheCursorOnTheSameKey)
{
    // Descending by name gives third, second, first, so "second" is row 1. After "zzz" and "zzy"
    // are added, it is row 3. refresh("pkey") follows its key there, and refresh() keeps row
    // number 3, which is row + 2.
    q.setSql("select pkey, name from doc_lines order by name desc");
    q.open();
    ASSERT_TRUE(q.locate("name", "second"));
    const int row = q.recNo();
    exec("insert into doc_lines (name) values ('zzz'), ('zzy')");
    q.refresh("pkey");
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.field("name").toString(), "second");
    EXPECT_NE(q.recNo(), row);
    // Without a key it keeps the row number.
    q.refresh();
    EXPECT_EQ(q.recNo(), row + 2);
    // A failing refresh leaves the rows as they were.
    exec("alter table doc_lines drop column name");
    EXPECT_THROW(q.refresh("pkey"), Error);
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.field("name").toString(), "second");
}

TEST_F(QueryTest, CallAsUpdateStatementSetsAnOutVariable)
{
    exec("drop procedure if exists line_fix");
    // The procedure updates kol, returns a result set and sets its out variable to nomer + 1.
    exec("create procedure line_fix(in k int, in n decimal(10,3), in nomer int, out result int)"
         " begin update doc_lines set kol = n where pkey = k; select k as changed; set result = nomer + 1; end");
    q.setSql("select pkey, kol as korekciq, :NOMER as nomerkor from doc_lines");
    q.setParam("NOMER", 41);
    // Placeholders work inside expressions. abs("2") * -1 stores -2.000, and the field nomerkor,
    // read as 41, makes @result 42.
    q.setUpdateSql("call line_fix( :PKEY, abs( :KOREKCIQ )*-1, :NOMERKOR, @result)");
    q.open();
    EXPECT_EQ(q.field("nomerkor").toInt(), 41);
    q.edit();
    q.field("korekciq").setValue("2");
    q.post();
    q.applyUpdates();
    Query result(&connection());
    result.setSql("select @result as nomer");
    result.open();
    EXPECT_EQ(result.field("nomer").toInt(), 42);
    EXPECT_EQ(stored("kol", 1).toString(), "-2.000");
}

TEST_F(QueryTest, UserVariablesAndHavingOnAliasesAsTheWindowsWriteThem)
{
    // @user is set earlier on the same connection, and @nothing is never set, so it reads as NULL.
    // HAVING filters on the aliases: "%ir%" keeps "first" and "third".
    exec("set @user := 7");
    q.setSql("select @pkeydok:=pkey as pkeydok, name as sname, @user as userkod, @nothing as none, :NOMER as nomerkor"
             " from doc_lines having sname like :NAME and pkeydok like :KOD order by pkeydok");
    q.setParam("NAME", "%ir%");
    q.setParam("kod", "%");
    q.setParam("nomer", 12);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field("sname").toString(), "first");
    EXPECT_EQ(q.field("userkod").value(), QVariant(qlonglong(7)));
    EXPECT_TRUE(q.field("none").isNull());
    EXPECT_EQ(q.field("nomerkor").toInt(), 12);
    EXPECT_EQ(connection().selectValue("select @pkeydok").toInt(), 3);
}

TEST_F(QueryTest, HooksAndSignalsTellWhatHappened)
{
    QStringList events;
    // A beforeOpen hook can still set parameters: K = 2 leaves rows 2 and 3, hence "afterOpen 2".
    // Opening then scrolls to row 0 and reports a whole-row change as column -1.
    q.addBeforeOpen([&](Query &query) {
        events << "beforeOpen";
        query.setParam("K", 2);
    });
    q.addAfterOpen([&](Query &query) { events << QStringLiteral("afterOpen %1").arg(query.recordCount()); });
    q.addAfterScroll([&](Query &query) { events << QStringLiteral("scroll %1").arg(query.recNo()); });
    q.addDataChange([&](Query &, int column) { events << QStringLiteral("data %1").arg(column); });
    q.addBeforeClose([&](Query &) { events << "beforeClose"; });
    QSignalSpy reset(&q, &Query::reset);
    QSignalSpy current(&q, &Query::currentRowChanged);
    QSignalSpy changed(&q, &Query::rowChanged);
    q.setSql("select pkey, name from doc_lines where pkey >= :K");
    q.open();
    EXPECT_EQ(events, QStringList({"beforeOpen", "afterOpen 2", "scroll 0", "data -1"}));
    events.clear();
    q.next();
    q.edit();
    q.field("name").setValue("n");
    // setValue reports its own column, 1, and emits rowChanged once, for row 1.
    EXPECT_EQ(events, QStringList({"scroll 1", "data -1", "data 1"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), 1);
    events.clear();
    q.close();
    EXPECT_EQ(events, QStringList({"beforeClose"}));
    // reset fires once on open and once on close.
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(current.count(), 3); // 0 on open, 1, -1 on close

    // A grid model follows rows coming and going.
    q.open();
    QSignalSpy inserted(&q, &Query::rowInserted);
    QSignalSpy removed(&q, &Query::rowRemoved);
    QSignalSpy state(&q, &Query::stateChanged);
    // append emits rowInserted(2). Leaving the row untouched emits rowRemoved(2), and the state
    // changes twice: into Insert and back to Browse.
    q.append();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.last().at(0).toInt(), 2);
    q.first(); // left untouched: gone again
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.last().at(0).toInt(), 2);
    EXPECT_EQ(state.count(), 2);
    EXPECT_EQ(q.recNo(), 0);
}

} // namespace

namespace {

// A list of 23 rows whose names repeat, read in pages of 5: by offset, and by the keys of its
// order (name, then pkey), whose condition the keyed select adds.
struct PagingCase
{
    // keyed chooses reading by the keys of the order instead of by offset.
    const char *label;
    bool keyed;
};

// Bare select; the tests add either an order or the {keys} condition.
const char *const pagedLines = "select pkey, name, note from doc_lines";

// Lines whose names repeat (n1, n2, n3, n0, n1 ...), for lists read a page at a time.
class PagedLinesTest : public QueryTest
{
protected:
    // Keys are explicit, 1 to rows, and names are n(i % 4). With 23 rows, ordered by name then
    // pkey, the list is n0: 4 ... 20 (5 rows), then n1: 1 ... 21, n2: 2 ... 22 and n3: 3 ... 23 (6
    // rows each).
    void fillLines(int rows)
    {
        exec("delete from doc_lines");
        for (int i = 1; i <= rows; ++i)
            connection().exec(QStringLiteral("insert into doc_lines (pkey, name) values (:P, :N)"),
                              {{"P", i}, {"N", QStringLiteral("n%1").arg(i % 4)}});
    }
    // Reads only the rows already fetched, by index, without moving the cursor or fetching more.
    QStringList keysRead()
    {
        QStringList keys;
        for (int row = 0; row < q.recordCount(); ++row)
            keys << q.value(row, 0).toString();
        return keys;
    }
    // Every row of the statement in its order, read at once with the same parameters.
    QStringList everyKey()
    {
        // An unpaged query with q's statement and parameters gives the full list to compare
        // against.
        Query all(&connection());
        all.setSql(q.sql());
        for (auto it = q.params().begin(); it != q.params().end(); ++it)
            all.setParam(it.key(), it.value());
        all.open();
        QStringList keys;
        for (all.first(); !all.eof(); all.next())
            keys << all.field("pkey").toString();
        return keys;
    }
};

class PagingTest : public PagedLinesTest, public ::testing::WithParamInterface<PagingCase>
{
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        fillLines(23);
        if (GetParam().keyed)
            q.setKeyedSql(keyedSelect(QString::fromLatin1(pagedLines) + " where {keys}", {{"name", "name"}, {"pkey", "pkey"}}));
        else
            q.setSql(QString::fromLatin1(pagedLines) + " order by name, pkey");
        q.setUpdateSql("update doc_lines set note=:NOTE where pkey=:OLD_PKEY");
        // Pages of 5 rows; open reads the first page only.
        q.setPaging(5);
        q.open();
    }
};

TEST_P(PagingTest, ReadsPageByPageTheRowsOfOneReadInTheirOrder)
{
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_TRUE(q.canFetchMore());
    QSignalSpy fetched(&q, &Query::rowsFetched);
    // rowsFetched gives the first and last index of the rows just read: 5 to 9.
    q.fetchMore();
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched.at(0).at(0).toInt(), 5);
    EXPECT_EQ(fetched.at(0).at(1).toInt(), 9);
    // Walking on reads the pages as it reaches them; the last page is short.
    QStringList walked;
    // Matching everyKey shows that no row is skipped or repeated at the page edges, even where
    // names tie across a page break.
    for (q.first(); !q.eof(); q.next())
        walked << q.field("pkey").toString();
    EXPECT_EQ(walked, everyKey());
    EXPECT_FALSE(q.canFetchMore());
    // A new open starts again at the first page.
    q.open();
    EXPECT_EQ(q.recordCount(), 5);
    q.fetchAll();
    EXPECT_EQ(keysRead(), everyKey());
}

TEST_P(PagingTest, LastLocateAndRefreshReadWhatTheyNeed)
{
    // By offset last() reads every row left; by keys the last page alone.
    q.last();
    // With 23 rows, offset reading fetches the 18 left, for 23 in all, while keys read just the
    // last 5, for 10.
    EXPECT_EQ(q.recordCount(), GetParam().keyed ? 10 : 23);
    EXPECT_EQ(q.field("pkey").toString(), everyKey().last());
    q.open();
    // locate reads on until it finds the key; for 99 it finds nothing and returns false.
    ASSERT_TRUE(q.locate("pkey", 21));
    EXPECT_EQ(q.field("pkey").toInt(), 21);
    q.open();
    EXPECT_FALSE(q.locate("pkey", 99));
    // A refresh reads again the pages up to the current row.
    q.open();
    // After fetchMore, 10 rows are read, and the cursor is on row 7. The refresh reads at least
    // the 8 rows up to it and finds the same key.
    q.fetchMore();
    q.moveTo(7);
    const QString current = q.field("pkey").toString();
    q.refresh("pkey");
    EXPECT_GE(q.recordCount(), 8);
    EXPECT_EQ(q.field("pkey").toString(), current);
}

TEST_P(PagingTest, ChangesToRowsFetchedLaterAreApplied)
{
    // The first change is made on the first page and the second on row 12, after two more pages
    // are read; one apply writes both.
    q.moveTo(2);
    q.edit();
    q.field("note").setValue("early");
    q.post();
    q.fetchMore();
    q.fetchMore();
    q.moveTo(12);
    const int later = q.field("pkey").toInt();
    q.edit();
    q.field("note").setValue("later");
    q.post();
    q.applyUpdates();
    EXPECT_EQ(stored("note", later).toString(), "later");
    EXPECT_EQ(stored("note", q.value(2, 0).toInt()).toString(), "early");
}

INSTANTIATE_TEST_SUITE_P(Pages, PagingTest, ::testing::Values(PagingCase{"offset", false}, PagingCase{"keys", true}),
                         [](const ::testing::TestParamInfo<PagingCase> &info) { return std::string(info.param.label); });

} // namespace

namespace {

// A keyed list read from both ends in pages of 5: its names repeat and sort backwards, ties by
// pkey forwards, so that the backward statement turns both keys round. `FILTER` narrows it.
class GapTest : public PagedLinesTest
{
protected:
    void fill(int rows)
    {
        fillLines(rows);
        // The third field turns name descending, so with 23 rows the list runs n3 (3, 7 ... 23),
        // n2, n1, then n0 (4 ... 20), and the last row is 20.
        q.setKeyedSql(keyedSelect("select pkey, name, note from doc_lines where name like :FILTER and {keys}",
                                  {{"name", "name", true}, {"pkey", "pkey"}}));
        // "%" matches every name; the {keys} condition is joined after the filter with "and".
        q.setParam("FILTER", "%");
        q.setUpdateSql("update doc_lines set note=:NOTE where pkey=:OLD_PKEY");
        q.setInsertSql("insert into doc_lines (pkey, name, note) values (:PKEY, :NAME, :NOTE)");
        q.setDeleteSql("delete from doc_lines where pkey=:OLD_PKEY");
        q.setPaging(5);
        q.open();
    }
    QStringList walked()
    {
        QStringList keys;
        for (q.first(); !q.eof(); q.next())
            keys << q.field("pkey").toString();
        return keys;
    }
    // The rows read are the list's first rows, then (after the gap) its last ones.
    void expectHeadAndTail()
    {
        // With no gap, all rows read form the head. For "end", 10 rows are read with the gap at 5:
        // read[0..5) must equal every[0..5), and read[5..10) must equal every[18..23).
        const QStringList every = everyKey(), read = keysRead();
        const int gap = q.gapRow() >= 0 ? q.gapRow() : int(read.size());
        EXPECT_EQ(read.mid(0, gap), every.mid(0, gap));
        EXPECT_EQ(read.mid(gap), every.mid(every.size() - (read.size() - gap)));
    }
};

struct GapCase
{
    const char *label;
    int rows;
    // steps runs on the open query before the checks.
    std::function<void(Query &)> steps;
    // -1 means no gap is left.
    int gapRow;       // after the steps
    int recordCount;
    int currentFromEnd; // the current row's place in the list, counted from its end (1: the last)
    // Prints the label alone, since gtest cannot print the function.
    friend void PrintTo(const GapCase &c, std::ostream *os) { *os << c.label; }
};

class GapPaths : public GapTest, public ::testing::WithParamInterface<GapCase>
{};

// Whatever was read from either end and in which order, the rows read stand in the list's
// order, the cursor on the row it was on, and a first()/next() loop then walks every row
// once, in order, reading the gap as it gets there.
TEST_P(GapPaths, KeepTheListsOrderAndAWalkSeesEveryRowOnce)
{
    const GapCase &c = GetParam();
    fill(c.rows);
    c.steps(q);
    EXPECT_EQ(q.gapRow(), c.gapRow);
    EXPECT_EQ(q.recordCount(), c.recordCount);
    expectHeadAndTail();
    const QStringList every = everyKey();
    if (c.currentFromEnd > 0)
        EXPECT_EQ(q.field("pkey").toString(), every.at(every.size() - c.currentFromEnd));
    else
        EXPECT_EQ(q.recNo(), -1);
    // The walk reads whatever the gap still holds, so afterwards no gap is left and nothing
    // remains to fetch.
    EXPECT_EQ(walked(), every);
    EXPECT_EQ(q.gapRow(), -1);
    EXPECT_FALSE(q.canFetchMore());
}

// Walking backwards from the end fills the gap from its lower side, so all 23 rows end up read and
// the cursor stops on the first row, 23rd from the end.
const auto upToTheTop = [](Query &q) {
    for (q.last(); !q.bof(); q.prior()) {
    }
};
const auto times = [](int count, Query::Fill from) {
    return [=](Query &q) {
        // Starting from last(), 10 of 23 rows are read and 13 are unread. Fills of 5, 5 and 3
        // close the gap; the short third page shows that it is empty.
        q.last();
        for (int i = 0; i < count; ++i)
            q.fillGap(from);
    };
};

// Worked numbers. "end" reads 5 + 5 rows with the gap at 5. Two backward fills leave 3 unread, so
// the gap stays at 5 with 20 rows. With 20 rows, two forward fills read every row but leave the
// gap open at 15. With 10 rows and last(), the gap is likewise open at 5. With 9 rows, last() ends
// with 9 rows and no gap, and with 3 rows the first page is short, so there is no gap. With no
// rows, there is no current row.
INSTANTIATE_TEST_SUITE_P(
    Cases, GapPaths,
    ::testing::Values(
        GapCase{"end", 23, [](Query &q) { q.last(); }, 5, 10, 1},
        GapCase{"end_then_up_to_the_top", 23, upToTheTop, -1, 23, 23},
        GapCase{"closed_from_the_top", 23, times(3, Query::Fill::Forwards), -1, 23, 1},
        GapCase{"closed_from_the_end", 23, times(3, Query::Fill::Backwards), -1, 23, 1},
        GapCase{"open_after_two_pages_from_the_end", 23, times(2, Query::Fill::Backwards), 5, 20, 1},
        GapCase{"closed_from_both_sides", 23,
                [](Query &q) {
                    // Backwards reads 5 rows into the gap from below, forwards 5 from above, and
                    // the last backwards finds only 3, a short page, which closes it.
                    q.last();
                    q.fillGap(Query::Fill::Backwards);
                    q.fillGap(Query::Fill::Forwards);
                    q.fillGap(Query::Fill::Backwards);
                },
                -1, 23, 1},
        // The pages meet exactly: the gap is known to be empty only when a page comes back empty.
        GapCase{"pages_that_meet_exactly", 20, times(2, Query::Fill::Forwards), 15, 20, 1},
        GapCase{"an_end_that_meets_the_top", 9, [](Query &q) { q.last(); }, -1, 9, 1},
        GapCase{"two_pages_exactly", 10, [](Query &q) { q.last(); }, 5, 10, 1},
        GapCase{"fewer_rows_than_a_page", 3, [](Query &q) { q.last(); }, -1, 3, 1},
        GapCase{"no_rows", 0, [](Query &q) { q.last(); }, -1, 0, 0},
        GapCase{"a_row_in_the_gap_located", 23,
                [](Query &q) {
                    // pkey 9, an n1 row, stands 15th in the list (after six n3 and six n2 rows and
                    // the keys 1 and 5), 9th from the end. The locate leaves every row read and no
                    // gap.
                    q.last();
                    q.locate("pkey", 9);
                },
                -1, 23, 9},
        GapCase{"refreshed_in_the_tail", 23,
                [](Query &q) {
                    q.last();
                    q.prior();
                    // On the second-to-last row, refresh by key reads the same first and last
                    // pages again: 10 rows, with the gap at 5.
                    q.refresh("pkey");
                },
                5, 10, 2},
        GapCase{"refreshed_beyond_the_first_page_from_the_end", 23,
                [](Query &q) {
                    // Four priors reach the first row read from the end. The fifth steps into the
                    // gap, which reads a page backwards, giving 15 rows with the cursor 8th from
                    // the end. refresh() then keeps those 15 rows.
                    q.last();
                    for (int i = 0; i < 7; ++i)
                        q.prior();
                    q.refresh();
                },
                5, 15, 8},
        GapCase{"refreshed_in_the_head", 23,
                [](Query &q) {
                    q.last();
                    // Row 1 is the list's second row, 22nd from the end.
                    q.moveTo(1);
                    q.refresh();
                },
                5, 10, 22},
        GapCase{"reopened_with_another_filter", 23,
                [](Query &q) {
                    q.last();
                    // Reopening drops the rows read and the gap. The filter leaves the 6 n1 rows,
                    // of which one page of 5 is read, and the cursor is on the first row, 6th from
                    // the end.
                    q.setParam("FILTER", "n1");
                    q.open();
                },
                -1, 5, 6}),
    [](const auto &info) { return std::string(info.param.label); });

// The views learn where the rows of the gap go: there, before the rows read from the end,
// which move down with the cursor on them.
TEST_F(GapTest, RowsReadIntoTheGapAreInsertedWhereItIs)
{
    fill(23);
    QSignalSpy fetched(&q, &Query::rowsFetched);
    QSignalSpy current(&q, &Query::currentRowChanged);
    // last() reads the last page once and reports it as rows 5 to 9, after the head.
    q.last();
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched.at(0), QVariantList({5, 9}));
    const QString last = q.field("pkey").toString();
    current.clear();
    // Five rows go in at 5 to 9, before the tail. The cursor's row moves from 9 to 14 and is
    // reported once.
    EXPECT_EQ(q.fillGap(Query::Fill::Backwards), 5);
    EXPECT_EQ(fetched.at(1), QVariantList({5, 9}));
    EXPECT_EQ(q.recNo(), 14);
    EXPECT_EQ(q.field("pkey").toString(), last);
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 14);
    // Forward rows also go in at 5 to 9, at the top of the gap, which moves down to 10.
    EXPECT_EQ(q.fillGap(Query::Fill::Forwards), 5);
    EXPECT_EQ(fetched.at(2), QVariantList({5, 9}));
    EXPECT_EQ(q.gapRow(), 10);
    // The last 3 rows go in at 10 to 12 and close the gap, after which a forward fill finds 0
    // rows. A statement without {keys} is refused.
    EXPECT_EQ(q.fillGap(Query::Fill::Backwards), 3);
    EXPECT_EQ(fetched.at(3), QVariantList({10, 12}));
    EXPECT_EQ(q.gapRow(), -1);
    EXPECT_EQ(q.field("pkey").toString(), last);
    EXPECT_EQ(q.fillGap(Query::Fill::Forwards), 0);
    EXPECT_THROW(keyedSelect("select pkey from doc_lines", {{"pkey", "pkey"}}), Error);
}

// Edits, deletes and inserts on either side of the gap keep their rows while it fills: cancelled
// they give the list back as read, applied they change the rows they were made on.
TEST_F(GapTest, PendingChangesKeepTheirRowsWhileTheGapFills)
{
    // The pass that cancels must give the list back as read, and the pass that applies must change
    // the right rows. Each pass refills the table and reopens the query.
    for (const bool apply : {false, true}) {
        fill(23);
        const QStringList every = everyKey();
        q.last();
        // After last(), the tail holds n0: 4, 8, 12, 16, 20 at rows 5 to 9. Row 8 is 16 and row 6
        // is 8; row 4, in the head, is 19.
        q.moveTo(8);
        const int edited = q.field("pkey").toInt();
        q.edit();
        q.field("note").setValue("edited");
        q.post();
        q.moveTo(6);
        const int deletedLate = q.field("pkey").toInt();
        q.remove();
        q.moveTo(4);
        const int deletedEarly = q.field("pkey").toInt();
        q.remove();
        q.moveTo(1);
        // insert puts the row at the cursor, row 1, unlike append. With row 4 gone from the head
        // the gap had moved to 4, and this insert brings it back to 5.
        q.insert();
        q.field("pkey").setValue(100);
        q.field("name").setValue("n9");
        q.post();
        EXPECT_EQ(q.gapRow(), 5);
        q.fillGap(Query::Fill::Backwards);
        q.fillGap(Query::Fill::Forwards);
        q.fillGap(Query::Fill::Backwards);
        ASSERT_EQ(q.gapRow(), -1);
        if (!apply) {
            q.cancelUpdates();
            EXPECT_EQ(keysRead(), every);
            continue;
        }
        q.applyUpdates();
        EXPECT_EQ(stored("note", edited).toString(), "edited");
        EXPECT_FALSE(stored("pkey", deletedLate).isValid());
        EXPECT_FALSE(stored("pkey", deletedEarly).isValid());
        EXPECT_EQ(stored("name", 100).toString(), "n9");
        QStringList expected = every;
        expected.removeOne(QString::number(deletedLate));
        expected.removeOne(QString::number(deletedEarly));
        // Both removed keys stood after index 1, so the new key 100 lands at index 1 in the full
        // list.
        expected.insert(1, "100");
        EXPECT_EQ(keysRead(), expected);
    }
}

} // namespace
