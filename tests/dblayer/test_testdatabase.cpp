/*
 * Tests the test-database helper. Each instance owns a schema of its own on the server, with a
 * name different from any other live instance, and the schema is dropped when the instance is
 * destroyed. Files are loaded through the client, so DELIMITER blocks, stored procedures and
 * non-ASCII text arrive intact, and a failing statement throws std::runtime_error. Schema content
 * brings the suite's vtl_ tables.
 */
#include "tests/support/testdatabase.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

using vtl::test::TestDatabase;

namespace {

bool exists(const QString &name)
{
    // Connects with the server settings rather than through a test database, so the check still
    // works once that database is gone.
    vtl::db::Connection server(vtl::test::serverSettings());
    server.open();
    // count(*) is 1 only when a schema of exactly that name exists, and 0 otherwise.
    return server.selectValue("select count(*) from information_schema.schemata where schema_name = :N", {{"N", name}})
               .toInt() == 1;
}

QString sqlFile(QTemporaryFile &file, const QByteArray &text)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(file.open());
    file.write(text);
    file.close();
    return file.fileName();
}

TEST(TestDatabase, OwnsAFreshDatabaseAndLoadsFilesThroughTheClient)
{
    // Declared outside the block so the name can still be checked after both databases are
    // destroyed.
    QString name;
    {
        TestDatabase a(TestDatabase::Content::Empty);
        TestDatabase b(TestDatabase::Content::Empty);
        name = a.name();
        EXPECT_NE(a.name(), b.name());
        EXPECT_TRUE(exists(name));
        QTemporaryFile file;
        a.loadFile(sqlFile(file, "create table t (a int);\nDELIMITER //\ncreate procedure p() begin\n"
                                 "  insert into t values (1); insert into t values (2);\nend//\nDELIMITER ;\n"
                                 "call p();\ncreate table n (s varchar(20));\ninsert into n values ('Бележка №1');\n"));
        EXPECT_EQ(a.connection().selectValue("select group_concat(a order by a) from t").toString(), "1,2");
        EXPECT_EQ(a.connection().selectValue("select s from n").toString(), "Бележка №1");
        EXPECT_EQ(a.connect()->selectValue("select @@character_set_client").toString(), "utf8mb3");
        QTemporaryFile broken;
        EXPECT_THROW(a.loadFile(sqlFile(broken, "select * from missing_table;")), std::runtime_error);
        // b saw none of a's statements: its own schema holds no tables.
        EXPECT_FALSE(b.connection().selectValue("select count(*) from information_schema.tables where table_schema"
                                                " = database()").toBool());
    }
    EXPECT_FALSE(exists(name));
}

TEST(TestDatabase, SchemaContentHoldsTheSuitesTables)
{
    TestDatabase database(TestDatabase::Content::Schema);
    EXPECT_GT(database.connection().selectValue("select count(*) from information_schema.tables where table_schema"
                                                " = database() and table_name like 'vtl\\_%'").toInt(), 10);
}

} // namespace
