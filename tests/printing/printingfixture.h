#pragma once
#include "common/commandline.h"
#include "common/db/connection.h"
#include "tests/printing/printqueue.h"
#include "tests/support/guitest.h"
#include "tests/support/testdatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace printing::test {

/// Tests of printing on the demo data: one database for the binary (its seed templates
/// saved, and put back after every test), a program folder of the test's own as the
/// current folder with config.ini, and the private print queue as the default printer.
class PrintingTest : public vtl::test::GuiTest
{
public:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static vtl::test::TestDatabase &database();
    static vtl::db::Connection &db();
    static PrintQueue &queue() { return PrintQueue::instance(); }

    /// The printline a module sends for a document (or with "idcp" for payments), as
    /// printdock's arguments; `mode` replaces the "1" of " -a 1" (empty: no -a at all).
    static QStringList printline(qint64 reportId, const QList<vtl::SetVariable> &variables,
                                 const QString &mode = QStringLiteral("1"));
    /// Sets the flags of a template row (both languages).
    static void setFlags(qint64 reportId, int print, int preview, int vis, int copies = 1);
    /// Writes config.ini [GENERAL] language into the current folder.
    static void setLanguage(const QString &lang);
    /// The demo invoice (type 0) with the most lines.
    static qint64 demoInvoice();
    /// A new invoice of the demo's first customer with `lines` lines of its two services
    /// (one line each, whatever the stock); its number.
    static qint64 createInvoice(int lines);

    /// Renders a window into "screenshots/<name>.png" of the folder the test binary started in.
    void screenshot(QWidget *widget, const QString &name) const;

    /// The text of each page of a printed job (pdftotext), ligatures expanded.
    static QStringList jobPages(const QString &job);

protected:
    QTemporaryDir folder;
    QString originalFolder;
};

} // namespace printing::test
