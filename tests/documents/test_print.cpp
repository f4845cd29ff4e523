/*
 * Tests how the document modules hand a document to printdock for preview and print, when they
 * stamp the header's print time, and how rights and a printed state turn opening into a printdock
 * call or make a protocol read-only. Every test creates its documents through the DocumentTest
 * helpers and then drives a window opened for a clerk, reading started() for printdock command
 * lines, db() and value() for rows and messages for errors. Preview is ToolButton3 and Print is
 * ToolButton2, as the Printing test shows. headerTableOf picks the header table whose tim column
 * the checks read and write, and the parameter structs feed gtest suites named by their name
 * field.
 */
#include "tests/documents/documentfixture.h"

#include "common/cipher.h"
#include "common/options.h"
#include "common/widgets/dbgrid.h"
#include "documents/document/rules.h"
#include "tests/support/gui.h"

#include <QFile>
#include <QGroupBox>

#include <functional>

namespace documents::test {
namespace {

using vtl::test::showWindow;

/// The option of a recorded command line.
QString optionOf(const QString &commandLine, QChar name)
{
    // mid(1) drops the program itself, so only its arguments are searched for the one-letter
    // option.
    return vtl::option(name, QString(), vtl::splitCommandLine(commandLine).mid(1));
}

// Chooses the header table that holds num, typ and tim for a module. For example "receiptfix"
// starts with "receipt", so it maps to vtl_del_mast, and a sales start whose tail contains "prof"
// maps to vtl_prof_mast.
const char *headerTableOf(const Start &start)
{
    if (start.program.startsWith(QLatin1String("receipt")))
        return "vtl_del_mast";
    if (start.program == QLatin1String("protocol"))
        return "vtl_protocol_mast";
    return start.tail.contains(QLatin1String("prof")) ? "vtl_prof_mast" : "vtl_sales_mast";
}

// One module's reports: type is the document's typ, create makes a document and returns its
// number, and print and preview are the report numbers each button must pass, e.g. proforma prints
// report 42 but previews report 2.
struct PrintCase
{
    const char *name;
    Start start;
    qint64 type;
    std::function<qint64()> create;
    qint64 print;
    qint64 preview;
    /// sales: the pick list's report, -1 where there is no Pick List.
    qint64 pickList = -1;
};

// Makes gtest show a failing case by its name instead of its raw bytes.
void PrintTo(const PrintCase &c, std::ostream *os)
{
    *os << c.name;
}

class Printing : public DocumentTest, public ::testing::WithParamInterface<PrintCase>
{
protected:
    // Reads the current case's header tim as text. "00:00:00" is what the tests treat as never
    // printed.
    QString tim(qint64 number)
    {
        return value(QStringLiteral("select cast(tim as char) from %1 where num=:NUM and typ=:TIP").arg(QLatin1String(headerTableOf(GetParam().start))),
                     {{QStringLiteral("NUM"), number}, {QStringLiteral("TIP"), GetParam().type}});
    }
};

// Preview and Print hand the document to printdock with the report of the module's
// table and a setscript of its number and type; Print stamps the print time once.
TEST_P(Printing, HandsTheDocumentToPrintdock)
{
    const PrintCase &c = GetParam();
    // Each run creates its own document, so the print time starts unstamped.
    const qint64 number = c.create();
    auto window = openDocument(c.start, clerk5, number);

    // Preview must start exactly one printdock and, as checked below, leave tim at "00:00:00".
    window->ToolButton3->trigger();
    ASSERT_EQ(started().size(), 1);
    EXPECT_EQ(started()[0], expectedPrintline(c.preview, number, c.type));
    // The -i option carries the preview report, -a is "1", and -q holds the encrypted setscript
    // that selects the document by @num and @typ.
    EXPECT_EQ(optionOf(started()[0], u'i'), QString::number(c.preview));
    EXPECT_EQ(optionOf(started()[0], u'a'), QStringLiteral("1"));
    EXPECT_EQ(vtl::decrypt(optionOf(started()[0], u'q')),
              QStringLiteral("\"set @num:=%1;set @typ:=%2;\"").arg(number).arg(c.type));
    EXPECT_EQ(tim(number), QStringLiteral("00:00:00"));

    window->ToolButton2->trigger();
    ASSERT_EQ(started().size(), 2);
    EXPECT_EQ(started()[1], expectedPrintline(c.print, number, c.type));
    // Print must stamp tim, and, except for protocol, the window's own header query must show the
    // same stamp as the database.
    const QString printed = tim(number);
    EXPECT_NE(printed, QStringLiteral("00:00:00"));
    if (c.start.program != QLatin1String("protocol")) {
        EXPECT_EQ(window->SQLQuery2.field(QStringLiteral("tim")).toString(), printed);
    }

    // A printed document keeps its first print time.
    db().exec(QStringLiteral("update %1 set tim='08:00:00' where num=:NUM and typ=:TIP").arg(QLatin1String(headerTableOf(c.start))),
              {{QStringLiteral("NUM"), number}, {QStringLiteral("TIP"), c.type}});
    // A second Print still starts printdock, a third line, but must not overwrite the stored
    // 08:00:00.
    window->ToolButton2->trigger();
    EXPECT_EQ(started().size(), 3);
    EXPECT_EQ(tim(number), QStringLiteral("08:00:00"));

    // findChild returns null for a module without PickListBtn, so the block is skipped. Where the
    // action exists it is visible only for cases with a pickList report, e.g. invoice with 50, and
    // it then starts a fourth line.
    if (auto *pickList = window->findChild<QAction *>(QStringLiteral("PickListBtn"))) {
        EXPECT_EQ(pickList->isVisible(), c.pickList >= 0);
        if (c.pickList >= 0) {
            pickList->trigger();
            ASSERT_EQ(started().size(), 4);
            EXPECT_EQ(started()[3], expectedPrintline(c.pickList, number, c.type));
        }
    }
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// The lambda gives each instance its case name, so a failing run reads like
// Reports/Printing.HandsTheDocumentToPrintdock/proforma.
INSTANTIATE_TEST_SUITE_P(
    Reports, Printing,
    ::testing::Values(
        PrintCase{"receipt", receiptStart(), 0, [] { return DocumentTest::createReceipt(clerk5); }, 10, 10},
        PrintCase{"receiptfix", receiptfixStart(), 1,
                  [] { return DocumentTest::createReceiptCorrection(clerk5, DocumentTest::createReceipt(clerk5)); }, 11, 11},
        PrintCase{"invoice", salesStart(0), 0, [] { return DocumentTest::createSales(clerk5, 0); }, 0, 0, 50},
        PrintCase{"proforma", proformaStart(2), 2, [] { return DocumentTest::createSales(clerk5, 2, true); }, 42, 2, 52},
        PrintCase{"sales_receipt", salesStart(4), 4, [] { return DocumentTest::createSales(clerk5, 4); }, 4, 4, 54},
        PrintCase{"wastage", wastageStart(), 6, [] { return DocumentTest::createSales(clerk5, 6); }, 6, 6},
        PrintCase{"invoice_correction", salesfixStart(1), 1,
                  [] { return DocumentTest::createSalesCorrection(clerk5, DocumentTest::createSales(clerk5, 0), 1); }, 1, 1},
        PrintCase{"proforma_correction", salesfixStart(3, true), 3,
                  [] {
                      return DocumentTest::createSalesCorrection(clerk5, DocumentTest::createSales(clerk5, 2, true), 3, true);
                  },
                  3, 3},
        PrintCase{"sales_receipt_correction", salesfixStart(5), 5,
                  [] { return DocumentTest::createSalesCorrection(clerk5, DocumentTest::createSales(clerk5, 4), 5); }, 5, 5},
        PrintCase{"protocol", protocolStart(), 0, [] { return DocumentTest::createProtocol(clerk5); }, 30, 30}),
    [](const auto &info) { return std::string(info.param.name); });

class PrintRequest : public DocumentTest
{
};

// The four modules that must refuse a number with no document, unlike protocol, which is added in
// the loop.
const QList<Start> fourModules{receiptStart(), receiptfixStart(), salesStart(0), salesfixStart(1)};

// A number field without a whole number stamps nothing and starts nothing; a number
// without a document starts nothing, but protocol hands it to printdock all the same.
TEST_F(PrintRequest, OnlyAWholeNumberOfAnExistingDocument)
{
    // An existing invoice makes the "<number>a" text resemble a real number, so only whole-number
    // parsing can reject it.
    const qint64 invoice = createSales(clerk5, 0);
    for (const Start &start : fourModules + QList<Start>{protocolStart()}) {
        auto window = open(start, clerk5);
        showWindow(*window);
        // Text with a trailing letter, "1.0" and an empty field each trigger both Print and
        // Preview, and none may start anything.
        for (const QString &text : {QStringLiteral("%1a").arg(invoice), QStringLiteral("1.0"), QString()}) {
            window->nomer->setText(text);
            window->ToolButton2->trigger();
            window->ToolButton3->trigger();
        }
        EXPECT_TRUE(started().isEmpty()) << start.program.toStdString();
        window->nomer->setText(QStringLiteral("999"));
        window->ToolButton2->trigger();
        window->ToolButton3->trigger();
        // Number 999 has no document. Only protocol still starts printdock, once for Print and
        // once for Preview.
        EXPECT_EQ(started().size(), start.program == QLatin1String("protocol") ? 2 : 0) << start.program.toStdString();
        processes.emplace();
    }
    // Neither rejected texts nor 999 may stamp the invoice.
    EXPECT_EQ(value(QStringLiteral("select cast(tim as char) from vtl_sales_mast where num=:NUM"), {{QStringLiteral("NUM"), invoice}}),
              QStringLiteral("00:00:00"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// Without printdock in the program folder nothing starts and the modules say so, in the
// configured language; Print still stamps and the Summary grid shows the stamp.
TEST_F(PrintRequest, PrintdockMissing)
{
    // Removes printdock from the working folder, so every launch attempt must fail and report.
    QFile::remove(QStringLiteral("printdock"));
    const QString missing = QStringLiteral("printdock is not in the program folder, so the document cannot be printed or previewed.");
    const qint64 invoice = createSales(clerk5, 0);
    auto sales = openDocument(salesStart(0), clerk5, invoice);
    sales->ToolButton2->trigger();
    // Print stamps the header in the window's query even though printdock cannot start.
    EXPECT_TRUE(document::isPrinted(sales->SQLQuery2.field(QStringLiteral("tim")).value()));
    sales->ToolButton3->trigger();
    EXPECT_TRUE(started().isEmpty());
    EXPECT_NE(value(QStringLiteral("select cast(tim as char) from vtl_sales_mast where num=:NUM"), {{QStringLiteral("NUM"), invoice}}),
              QStringLiteral("00:00:00"));
    // Print and Preview each report the missing printdock once.
    EXPECT_EQ(messages.errors(), (QStringList{missing, missing}));

    messages.messages.clear();
    // Opens protocol with the "bg" language, so its single error must start with the message in
    // that language.
    auto protocol = open(protocolStart(), clerk5, QStringLiteral("bg"));
    vtl::test::showWindow(*protocol);
    protocol->nomer->setText(QString::number(createProtocol(clerk5)));
    protocol->ToolButton3->trigger();
    EXPECT_TRUE(started().isEmpty());
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().front().startsWith(QStringLiteral("Програмата printdock липсва")));
}

// The number field's handling runs at every change: typing 1, 2 shows the denied
// document 1 and then leaves nothing open for 12, which has none.
TEST_F(PrintRequest, EveryDigitTypedIsANumberChange)
{
    const qint64 first = createSales(clerk3, 0);
    // The first document must be number 1, so that typing "1" alone reaches it.
    ASSERT_EQ(first, 1);
    // With editfinished set to 0, clerk 5 cannot open clerk 3's invoice and gets preview report 0
    // instead, as in the Lock cases.
    db().exec(QStringLiteral("insert into vtl_rights (userid, description, allowed) values (5, 'editfinished', 0)"));
    auto window = open(salesStart(0), clerk5);
    showWindow(*window);
    window->nomer->clear();
    // Typing "1" previews document 1 once. Typing "2" makes 12, which has no document, so no
    // second line starts and both queries stay closed.
    vtl::test::typeInto(window->nomer, QStringLiteral("12"));
    EXPECT_EQ(started(), QStringList{expectedPrintline(0, 1, 0)});
    EXPECT_FALSE(window->SQLQuery1.isOpen());
    EXPECT_FALSE(window->SQLQuery2.isOpen());
}

// One rights scenario: who creates the document, whether tim is set to a print time, clerk 5's
// editfinished value, and whether opening is denied.
struct LockCase
{
    const char *name;
    Start start;
    qint64 type;
    /// Makes the document as the given creator and returns its number.
    std::function<qint64(qint64 creator)> create;
    qint64 creator;
    bool printed;
    /// The "editfinished" right of clerk 5; -1 for none.
    int allowed;
    bool denied;
    /// The report shown instead, when denied.
    qint64 report = -1;
};

void PrintTo(const LockCase &c, std::ostream *os)
{
    *os << c.name;
}

class Lock : public DocumentTest, public ::testing::WithParamInterface<LockCase>
{
};

// A printed document, or another user's, is shown through printdock instead of opened
// for a user whose "editfinished" right is not 1: receipt prints it, the others preview.
TEST_P(Lock, DocumentOfAnotherUserOrPrinted)
{
    const LockCase &c = GetParam();
    // The creator is clerk3 or clerk5, and each case picks which one to test another user's or
    // one's own document.
    const qint64 number = c.create(c.creator);
    const char *table = headerTableOf(c.start);
    if (c.printed)
        db().exec(QStringLiteral("update %1 set tim='10:00:00' where num=:NUM and typ=:TIP").arg(QLatin1String(table)),
                  {{QStringLiteral("NUM"), number}, {QStringLiteral("TIP"), c.type}});
    // With allowed at -1 no rights row is inserted, so clerk 5 has no editfinished entry at all.
    if (c.allowed >= 0)
        db().exec(QStringLiteral("insert into vtl_rights (userid, description, allowed) values (5, 'editfinished', :A)"),
                  {{QStringLiteral("A"), c.allowed}});

    auto window = openDocument(c.start, clerk5, number);
    const QString tim = value(QStringLiteral("select cast(tim as char) from %1 where num=:NUM and typ=:TIP").arg(QLatin1String(table)),
                              {{QStringLiteral("NUM"), number}, {QStringLiteral("TIP"), c.type}});
    // A denied open starts printdock once with the case's report, leaves both queries closed and
    // keeps the number in the field.
    if (c.denied) {
        ASSERT_EQ(started().size(), 1);
        EXPECT_EQ(started()[0], expectedPrintline(c.report, number, c.type));
        EXPECT_FALSE(window->SQLQuery1.isOpen());
        EXPECT_FALSE(window->SQLQuery2.isOpen());
        EXPECT_EQ(window->nomer->text(), QString::number(number));
        // receipt's Print stamps an unprinted receipt; the previews stamp nothing.
        if (!c.printed) {
            // "receiptfix" differs from "receipt", so only the receipt case expects an unprinted
            // document to get a stamp.
            EXPECT_EQ(tim == QLatin1String("00:00:00"), c.start.program != QLatin1String("receipt"));
        }
    } else {
        // An allowed open starts nothing and shows the header with at least one line.
        EXPECT_TRUE(started().isEmpty());
        EXPECT_TRUE(window->SQLQuery1.isOpen());
        EXPECT_GT(window->SQLQuery1.recordCount(), 0);
        EXPECT_EQ(window->SQLQuery2.recordCount(), 1);
    }
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

qint64 receiptBy(qint64 creator)
{
    return DocumentTest::createReceipt(creator);
}

qint64 invoiceBy(qint64 creator)
{
    return DocumentTest::createSales(creator, 0);
}

// For example, own_unprinted_invoice with right 0 opens normally, while own_printed_invoice with
// the same right is denied. Another user's printed invoice opens with right 1 and also with no
// rights row.
INSTANTIATE_TEST_SUITE_P(
    Rights, Lock,
    ::testing::Values(
        LockCase{"receipt_of_another_user", receiptStart(), 0, receiptBy, clerk3, false, 0, true, 10},
        LockCase{"invoice_of_another_user", salesStart(0), 0, invoiceBy, clerk3, false, 0, true, 0},
        LockCase{"own_printed_invoice", salesStart(0), 0, invoiceBy, clerk5, true, 0, true, 0},
        LockCase{"own_unprinted_invoice", salesStart(0), 0, invoiceBy, clerk5, false, 0, false},
        LockCase{"another_users_invoice_without_right", salesStart(0), 0, invoiceBy, clerk3, true, -1, false},
        LockCase{"another_users_invoice_allowed", salesStart(0), 0, invoiceBy, clerk3, true, 1, false},
        LockCase{"receipt_correction_of_another_user", receiptfixStart(), 1,
                 [](qint64 creator) { return DocumentTest::createReceiptCorrection(creator, DocumentTest::createReceipt(creator)); },
                 clerk3, false, 0, true, 11},
        LockCase{"printed_sales_correction", salesfixStart(1), 1,
                 [](qint64 creator) {
                     return DocumentTest::createSalesCorrection(creator, DocumentTest::createSales(creator, 0), 1);
                 },
                 clerk5, true, 0, true, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// Which -l user opens a protocol, whether it is printed first, and whether the window must be
// read-only.
struct ReadOnlyCase
{
    const char *name;
    /// The user passed with -l; -1: no -l at all.
    qint64 user;
    bool printed;
    bool readOnly;
};

void PrintTo(const ReadOnlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProtocolLock : public DocumentTest, public ::testing::WithParamInterface<ReadOnlyCase>
{
};

// A printed protocol is read-only for everyone but the administrator (-l 0): no box for
// new lines, no Delete, read-only grids, and the payment pick changes nothing.
TEST_P(ProtocolLock, PrintedProtocolIsReadOnly)
{
    const ReadOnlyCase &c = GetParam();
    const qint64 number = createProtocol(clerk5);
    if (c.printed)
        db().exec(QStringLiteral("update vtl_protocol_mast set tim='10:00:00' where num=:NUM"), {{QStringLiteral("NUM"), number}});
    Start start = protocolStart();
    // For user -1 the protocol is opened as clerk5 with userOption false, so no -l reaches the
    // module.
    start.userOption = c.user >= 0;
    auto window = openDocument(start, c.user >= 0 ? c.user : clerk5, number);
    ASSERT_TRUE(window->SQLQuery2.isOpen());
    // A read-only window hides the new-line box, disables Delete and makes both grids read-only.
    EXPECT_EQ(window->findChild<QGroupBox *>(QStringLiteral("GroupBox2"))->isHidden(), c.readOnly);
    EXPECT_EQ(window->findChild<QAction *>(QStringLiteral("del"))->isEnabled(), !c.readOnly);
    EXPECT_EQ(window->DBGrid1->isReadOnly(), c.readOnly);
    EXPECT_EQ(window->DBGrid2->isReadOnly(), c.readOnly);

    // Only an editable protocol gets an answer for the search dialog, which picks the payment with
    // kod 1. The double-click then stores type_pay 1. When read-only, type_pay must stay 0.
    if (!c.readOnly)
        dialogs.answer([](QDialog &dialog) {
            auto &search = static_cast<vtl::TSearchForm &>(dialog);
            ASSERT_TRUE(search.SQLQuery1.locate(QStringLiteral("kod"), 1));
            search.ToolButton1->click();
        });
    vtl::test::doubleClickCell(window->DBGrid2, 0, window->DBGrid2->columnOfField(QStringLiteral("tippayname")));
    EXPECT_EQ(value(QStringLiteral("select type_pay from vtl_protocol_mast where num=:NUM"), {{QStringLiteral("NUM"), number}}),
              c.readOnly ? QStringLiteral("0") : QStringLiteral("1"));
}

// Administrator 0 may edit even a printed protocol, clerk 7 only an unprinted one, and the run
// without -l is treated like the clerk.
INSTANTIATE_TEST_SUITE_P(Users, ProtocolLock,
                         ::testing::Values(ReadOnlyCase{"administrator", 0, true, false},
                                           ReadOnlyCase{"clerk", 7, true, true},
                                           ReadOnlyCase{"no_user_option", -1, true, true},
                                           ReadOnlyCase{"clerk_unprinted", 7, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace documents::test
