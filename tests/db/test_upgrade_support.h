#pragma once
#include "common/db/connection.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace upgradetest {

/// A release whose database a shop may still run, kept as tests/db/fixtures/release-<commit>.sql.
struct Release
{
    const char *commit;
};
inline void PrintTo(const Release &release, std::ostream *out) { *out << release.commit; }

/// Every earlier release, oldest first.
inline const Release releases[] = {{"9de5eeb"}, {"db925b4"}};

QString fixture(const char *commit);
QString stepFile(const QString &name);

/// The rows of a select, each as its values joined by "|" (NULL as "").
QStringList column(vtl::db::Connection &db, const QString &sql, const vtl::db::Params &params = {});

/// What a schema is made of, without the times of creation: tables, columns, keys, foreign
/// keys, routines with their parameters, and triggers in the order they fire.
QStringList schemaOf(vtl::db::Connection &db);

/// A database of the suite at a schema version other than the programs': the oldest release's
/// (older) or a new installation that a later release marked as its own (newer).
void installOtherVersion(vtl::test::TestDatabase &database, bool older);

/// The start options a program gets from the main program for this database, the
/// administrator's setscript and `tail` (a document program's type) after them.
QStringList startArguments(const QString &program, const vtl::test::TestDatabase &database, const QString &tail = {});

/// The one message a program showed on a schema of another version: it names both versions
/// and what to do. `startOfMessage` is its beginning in the program's language.
void expectMismatchMessage(const QStringList &errors, bool older, const QString &startOfMessage);

/// A program's start on a schema of another version, in a language.
struct Mismatch
{
    const char *name;
    bool older;
    const char *lang;
    const char *startOfMessage;
};
inline void PrintTo(const Mismatch &mismatch, std::ostream *out) { *out << mismatch.name; }

inline const Mismatch mismatches[] = {
    {"older_en", true, "en", "The database holds schema version 1, but this program is made for version "},
    {"older_bg", true, "bg", "Базата данни е с версия на схемата 1, а тази програма е направена за версия "},
    {"newer_en", false, "en", "The database holds schema version "},
};

/// A database of another schema version for a program started in a folder of its own; the
/// schema as it was before the start, to show that the program changed nothing.
class ProgramOnOtherSchema : public ::testing::TestWithParam<Mismatch>
{
protected:
    void SetUp() override;
    void TearDown() override;
    void expectOneMessage(const QStringList &errors) const
    {
        expectMismatchMessage(errors, GetParam().older, QString::fromUtf8(GetParam().startOfMessage));
    }

    vtl::test::TestDatabase database{vtl::test::TestDatabase::Content::Empty};
    QStringList schemaBefore;
    QTemporaryDir folder;
    QString previousFolder;
};

} // namespace upgradetest
