// listdesk's filter as a where over the list's select gives, row for row and in order, what
// the filter as the select's having clause gives: every shipped list and lists of the tests'
// own (a column holding NULL, a sort by an expression) on generated items
// with the names a filter must get right (wildcards, an escape, a quote, case, accents,
// blanks), read in pages of a few rows by offset as the window reads them.
#include "common/db/query.h"
#include "lists/listdesk/listrules.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace listdesk {
namespace {

using vtl::db::Params;
using vtl::test::TestDatabase;

struct ListCase
{
    QString select;
    Sort sort;
};

class ListStatements : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        database = new TestDatabase(TestDatabase::Content::Schema);
        database->generate({QStringLiteral("--items"), QStringLiteral("300"), QStringLiteral("--receipt-lines"),
                            QStringLiteral("300"), QStringLiteral("--sales-lines"), QStringLiteral("10")});
        session = database->connect().release();
        for (const char *name : {"100% pure_", "a\\b", "O'Brien", "ITEM 1 in capitals", "\xc3\x8dtem 1 accented", "",
                                 " Item 1 after a blank", "Item\t1 after a tab"})
            session->exec(QStringLiteral("insert into vtl_items (name, barcode) values (:N, '')"),
                          {{"N", QString::fromUtf8(name)}});
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
        delete database;
        database = nullptr;
    }

    static QStringList columnsOf(const QString &select)
    {
        vtl::db::Query query(session);
        query.setSql(select + QStringLiteral(" limit 1"));
        query.open();
        QStringList names;
        for (int i = 0; i < query.fieldCount(); ++i)
            names.append(query.fieldName(i));
        return names;
    }

    // Every row, read a page of a few rows at a time by offset.
    static QList<QStringList> rows(const QString &sql, const Params &params)
    {
        vtl::db::Query query(session);
        query.setSql(sql);
        query.setPaging(16);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
        QList<QStringList> found;
        for (query.first(); !query.eof(); query.next()) {
            QStringList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row << (query.field(i).isNull() ? QStringLiteral("NULL") : query.field(i).toString());
            found << row;
        }
        return found;
    }

    static TestDatabase *database;
    static vtl::db::Connection *session;
};

TestDatabase *ListStatements::database = nullptr;
vtl::db::Connection *ListStatements::session = nullptr;

// The statement as the having clause gave it.
QString havingStatement(const QString &select, const QStringList &columns, const Sort &sort)
{
    QString statement = select + QStringLiteral(" having 1=1");
    for (int i = 0; i < columns.size(); ++i)
        statement += QStringLiteral(" and `%1` like :%2").arg(QString(columns[i]).replace(u'`', QLatin1String("``")),
                                                             filterParam(i));
    return statement + sort.clause + sort.direction + QStringLiteral(", 1");
}

TEST_F(ListStatements, TheFilterAsAWhereFindsWhatTheHavingClauseFinds)
{
    std::vector<ListCase> lists;
    vtl::db::Query shipped(session);
    shipped.setSql(QStringLiteral("select sqlquery, orderby, orderasc from vtl_listdesk where id < 100 order by id"));
    shipped.open();
    for (shipped.first(); !shipped.eof(); shipped.next())
        lists.push_back({shipped.field("sqlquery").toString(),
                         {QStringLiteral(" order by ") + shipped.field("orderby").toString(),
                          u' ' + shipped.field("orderasc").toString()}});
    ASSERT_GE(lists.size(), 9u);
    const QString items = lists[1].select;
    lists.push_back({items, {QStringLiteral(" order by 7"), QStringLiteral(" desc")}});
    lists.push_back({QStringLiteral("select vtl_items.id, vtl_items.name, nullif(vtl_items.barcode, '') as barcode, "
                                    "vtl_measures.name as measure_name from vtl_items left join vtl_measures on "
                                    "vtl_measures.id = vtl_items.measure"),
                     {QStringLiteral(" order by 3"), QStringLiteral(" asc")}});
    lists.push_back({items, {QStringLiteral(" order by vtl_items.price"), QStringLiteral(" desc")}});

    // Per case the text of the second column and of the last; every other column "%%".
    const struct
    {
        const char *second, *last;
    } filters[] = {{"", ""},        {"1", ""},         {"ITEM 1", ""}, {"\\%", ""}, {"_", ""},    {"\\\\", ""},
                   {"o'b", ""},     {"item 1", "1"},   {"tem%7", ""},  {"", "0"},   {"\t", ""},   {"zz", ""}};
    for (const ListCase &list : lists) {
        const QStringList columns = columnsOf(list.select);
        for (const auto &filter : filters) {
            Params params;
            for (int i = 0; i < columns.size(); ++i)
                params.insert(filterParam(i), QStringLiteral("%%"));
            if (*filter.last)
                params.insert(filterParam(int(columns.size()) - 1), QString(u'%' + QString::fromUtf8(filter.last) + u'%'));
            params.insert(filterParam(1), QString(u'%' + QString::fromUtf8(filter.second) + u'%'));
            const QList<QStringList> expected = rows(havingStatement(list.select, columns, list.sort), params);
            const QList<QStringList> found = rows(listStatement(list.select, columns, list.sort), params);
            ASSERT_EQ(found.size(), expected.size()) << list.select.toStdString() << " | " << filter.second;
            for (qsizetype i = 0; i < found.size(); ++i)
                ASSERT_EQ(found[i].join(u'|').toStdString(), expected[i].join(u'|').toStdString())
                    << list.select.toStdString() << list.sort.clause.toStdString() << " | " << filter.second << " row " << i;
        }
    }
}

} // namespace
} // namespace listdesk
