#pragma once
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vantorel::test {

/// The program started for real in a temporary program folder whose config.ini points
/// at a database of the suite's own; windows are offscreen, seams recorded.
class ProgramTest : public vtl::test::GuiTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// Runs the program's start-up in the program folder.
    void start();
    /// Shows the login window, picks the user by name, types the password, presses Enter.
    void login(const QString &name, const QString &password);
    /// Inserts a user and returns his id.
    static int addUser(int id, const QString &name, const QString &pass);

    QString path(const QString &file) const { return folder.filePath(file); }
    /// A config.ini that points at the test database in the language, without the
    /// wizard, with extra lines appended.
    void writeConfig(const QString &extra = {}, const QString &language = "en") const;
    /// A config.ini of exactly this text.
    void writeFile(const QString &file, const QString &text) const;
    /// A fake module: a script named like the executable that records its arguments,
    /// one per line, in "<program>.<n>.args".
    void addModule(const QString &program) const;
    /// The argument lists the fake module was started with, waiting for `count` of them.
    QList<QStringList> startsOf(const QString &program, int count = 1) const;

    static vtl::test::TestDatabase &database();
    static vtl::db::Connection &db();

    QTemporaryDir folder;
    QString previousFolder;

private:
    static std::unique_ptr<vtl::test::TestDatabase> shared;
};

} // namespace vantorel::test
