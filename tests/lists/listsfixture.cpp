/*
 * Implements the shared base fixture for the lists programs' tests. One demo database is created
 * by the first suite's set-up and kept for the rest of the binary, and each test runs in a
 * temporary folder of its own as the current folder. Helpers query the shared connection, check
 * translation catalogues, save screenshots and build the start line a program receives. SetUp must
 * run before screenshot, because it records the folder the tests started in.
 */
#include "tests/lists/listsfixture.h"

#include "common/commandline.h"
#include "common/options.h"
#include "common/translation.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lists::test {

namespace {

// Created lazily by SetUpTestSuite and never reset, so every later suite reuses the same database.
// database() and db() dereference it, so they need a suite set-up to have run first.
std::unique_ptr<vtl::test::TestDatabase> sharedDatabase;

} // namespace

Texts texts(const QStringList &list)
{
    Texts converted;
    for (const QString &text : list)
        converted.push_back(text.toStdString());
    return converted;
}

void ListsTest::SetUpTestSuite()
{
    if (!sharedDatabase)
        sharedDatabase = std::make_unique<vtl::test::TestDatabase>(vtl::test::TestDatabase::Content::Demo);
}

// Deliberately empty: the database must outlive each suite so the next one can reuse it.
void ListsTest::TearDownTestSuite() {}

void ListsTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    // Remembered so TearDown can restore it and screenshot can write outside the temporary folder,
    // which is deleted together with the fixture.
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
}

void ListsTest::TearDown()
{
    QDir::setCurrent(m_previousFolder);
}

vtl::test::TestDatabase &ListsTest::database()
{
    return *sharedDatabase;
}

vtl::db::Connection &ListsTest::db()
{
    return sharedDatabase->connection();
}

QString ListsTest::value(const QString &sql, const vtl::db::Params &params)
{
    return db().selectValue(sql, params).toString();
}

void ListsTest::expectEveryTextInCatalogues(const QString &program, const QList<const QWidget *> &windows)
{
    QList<QPair<QString, QString>> texts;
    for (const QWidget *window : windows)
        texts += vtl::translatableTexts(window);
    // With no texts collected, every check below would pass without testing anything.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg"), QStringLiteral("fr")}) {
        const std::optional<vtl::Catalogue> catalogue = vtl::embeddedCatalogue(program, lang);
        ASSERT_TRUE(catalogue) << program.toStdString() << '.' << lang.toStdString();
        for (const auto &[identifier, text] : texts)
            EXPECT_TRUE(catalogue->contains(identifier))
                << program.toStdString() << '.' << lang.toStdString() << ": " << identifier.toStdString() << " \""
                << text.toStdString() << '"';
    }
}

void ListsTest::screenshot(QWidget *window, const QString &name) const
{
    const QDir shots(m_previousFolder + QStringLiteral("/screenshots"));
    shots.mkpath(QStringLiteral("."));
    EXPECT_TRUE(window->grab().save(shots.filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

QString ListsTest::startline(const QString &program, qint64 user, const QString &tail)
{
    const vtl::db::ConnectionSettings settings = database().settings();
    return vtl::startlineHead(program) +
           vtl::connectionargs(settings.database, settings.user, settings.password, settings.host, settings.port) +
           vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), user}})) + tail;
}

QStringList ListsTest::startArguments(const QString &program, qint64 user, const QString &tail)
{
    // mid(1) drops the first element, the program name.
    return vtl::splitCommandLine(startline(program, user, tail)).mid(1);
}

} // namespace lists::test
