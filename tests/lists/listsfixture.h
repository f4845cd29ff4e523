#pragma once
#include "common/db/connection.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace lists::test {

/// Texts as a test failure prints them readably.
using Texts = std::vector<std::string>;
Texts texts(const QStringList &list);

/// Tests of the lists programs: one demo database for the whole binary; a program folder
/// of the test's own as the current folder; message boxes, dialogs and the desktop recorded.
class ListsTest : public vtl::test::GuiTest
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static vtl::test::TestDatabase &database();
    /// The shared connection of the tests, as the administrator.
    static vtl::db::Connection &db();
    /// The first column of the first row of a statement on the shared connection, as text.
    static QString value(const QString &sql, const vtl::db::Params &params = {});

    /// The start line the main program builds for `program` as `user`, ending in `tail`.
    static QString startline(const QString &program, qint64 user, const QString &tail = {});
    /// The same as arguments, without the program name.
    static QStringList startArguments(const QString &program, qint64 user, const QString &tail = {});

    /// Expects an entry for every translatable text of the windows in each of the
    /// program's catalogues (en, bg, fr).
    static void expectEveryTextInCatalogues(const QString &program, const QList<const QWidget *> &windows);

    /// Renders a window into "screenshots/<name>.png" of the folder the tests started in.
    void screenshot(QWidget *window, const QString &name) const;

protected:
    QTemporaryDir folder;

private:
    QString m_previousFolder;
};

} // namespace lists::test
