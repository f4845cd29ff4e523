#pragma once
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

// One empty database for this test program; each test makes its own tables.
inline vtl::test::TestDatabase &dbLayerDatabase()
{
    static vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Empty);
    return database;
}

class DbTest : public ::testing::Test
{
protected:
    vtl::db::Connection &connection() { return dbLayerDatabase().connection(); }
    void exec(const QString &sql) { connection().exec(sql); }
};

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}
