#pragma once
#include "common/db/connection.h"
#include "reports/reportdesk/pageprinter.h"
#include "reports/reportdesk/tform1.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace reportdesk::test {

/// Takes the place of the printer while it lives: notes the text of every page printed.
class PrintRecorder final : public PagePrinter
{
public:
    PrintRecorder();
    ~PrintRecorder() override;
    PrintRecorder(const PrintRecorder &) = delete;
    PrintRecorder &operator=(const PrintRecorder &) = delete;

    QStringList printed;
    bool print(const QTextDocument &page, QWidget *parent) override;

private:
    PagePrinter *previous_;
};

/// A report definition written for a test (ids from 9000 on, removed after the test).
struct TestDefinition
{
    qint64 id = 9001;
    QString query;
    QString capt1 = QStringLiteral("Title");
    QString capt;
    QString typ;
    QString sum;
};

/// Tests of reportdesk: one demo database for the binary; a folder of the test's own as
/// the current folder with config.ini; message boxes, dialogs, file dialogs, the desktop
/// and the printer recorded.
class ReportdeskTest : public vtl::test::GuiTest
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static vtl::test::TestDatabase &database();
    static vtl::db::Connection &db();

    /// The arguments the main program starts reportdesk with for a report (without the
    /// program name), and any further ones.
    static QStringList startArguments(const QString &reportid, const QStringList &more = {});
    /// Creates the window as the program does: the catalogue of `lang` installed first.
    std::unique_ptr<TForm1> open(const QString &reportid, const QString &lang = QStringLiteral("en"),
                                 const QStringList &more = {});
    std::unique_ptr<TForm1> open(const TestDefinition &definition, const QString &lang = QStringLiteral("en"),
                                 const QStringList &more = {});
    /// Writes a definition into vtl_reportdesk.
    static void define(const TestDefinition &definition);

    /// The page file's bytes.
    static QByteArray pageOf(const TForm1 &window);
    /// The first column of the first row, as text.
    static QString value(const QString &sql, const vtl::db::Params &params = {});

protected:
    QTemporaryDir folder;
    PrintRecorder printer;
};

} // namespace reportdesk::test
