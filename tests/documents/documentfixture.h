#pragma once
#include "common/db/connection.h"
#include "common/process.h"
#include "documents/document/tmainform.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QTemporaryDir>

#include <optional>

#include <memory>

namespace documents::test {

/// The users of the test database beside the administrator (id 0).
inline constexpr qint64 clerk3 = 3;
inline constexpr qint64 clerk5 = 5;

/// How the main program starts a module: program, its tail and whether " -l " is passed.
struct Start
{
    QString program;
    QString tail;
    bool userOption = false;
};

Start receiptStart();
Start receiptfixStart();
Start salesStart(qint64 type);
Start proformaStart(qint64 type);
Start wastageStart();
Start salesfixStart(qint64 type, bool proforma = false);
Start protocolStart();

/// Tests of the document windows: one database for the whole binary (schema, two clerks,
/// a counterparty, an item, payment types), emptied of documents before each test; a
/// program folder of the test's own as the current folder, with config.ini and an
/// executable "printdock"; message boxes, dialogs, the desktop and process starts recorded.
class DocumentTest : public vtl::test::GuiTest
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static vtl::test::TestDatabase &database();
    /// The shared connection of the tests, as the administrator.
    static vtl::db::Connection &db();
    /// A connection of its own whose @user is `user`, as a module of that user has.
    static std::unique_ptr<vtl::db::Connection> connectAs(qint64 user);

    /// The start line the main program builds for the module and user, as arguments
    /// without the program name.
    static QStringList startArguments(const Start &start, qint64 user);
    /// The same start line as one text, with the program name.
    static QString startline(const Start &start, qint64 user);

    /// Creates the module window as its program does: the program's catalogue of `lang`
    /// installed first. The window is not shown.
    std::unique_ptr<document::TMainForm> open(const Start &start, qint64 user, const QString &lang = QStringLiteral("en"));
    std::unique_ptr<document::TMainForm> open(const QString &program, const QStringList &arguments,
                                              const QString &lang = QStringLiteral("en"));
    /// Opens the window, shows it and types the document number into its number field.
    std::unique_ptr<document::TMainForm> openDocument(const Start &start, qint64 user, qint64 number);

    /// The printline a module must send for a document, built with the suite's builders.
    static QString expectedPrintline(qint64 reportId, qint64 number, qint64 type);

    /// A document with one line, created by its stored routine as `user`; returns its number.
    static qint64 createReceipt(qint64 user, qint64 type = 0);
    static qint64 createSales(qint64 user, qint64 type, bool proforma = false);
    static qint64 createProtocol(qint64 user);
    /// A correction of one line of document `corrected`, by its routine; returns its number.
    static qint64 createReceiptCorrection(qint64 user, qint64 corrected);
    static qint64 createSalesCorrection(qint64 user, qint64 corrected, qint64 type, bool proforma = false);

    /// The first column of the first row of a statement on the shared connection, as text.
    static QString value(const QString &sql, const vtl::db::Params &params = {});

protected:
    /// The command lines started so far.
    QStringList started() const { return processes ? processes->commandLines() : QStringList(); }

    QTemporaryDir folder;
    /// Process starts are recorded instead of run while it is there.
    std::optional<vtl::ProcessRecorder> processes;
};

} // namespace documents::test
