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
#include <string>

// Names a case of a parameter table after its label, blanks made underscores.
inline auto caseLabel = [](const auto &info) {
    std::string name = info.param.label;
    for (char &ch : name)
        if (ch == ' ')
            ch = '_';
    return name;
};

inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}
