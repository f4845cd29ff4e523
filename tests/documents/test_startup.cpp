#include "tests/documents/documentfixture.h"

#include "common/cipher.h"
#include "common/commandline.h"
#include "common/options.h"
#include "common/version.h"
#include "common/inifile.h"
#include "documents/protocol/tmainform.h"
#include "documents/receipt/tmainform.h"
#include "documents/sales/tmainform.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <optional>

namespace documents::test {
namespace {

using vtl::test::showWindow;

/// Fields of a module window by their component names.
template<class T>
T *component(QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << "no component " << name;
    return found;
}

/// The programs themselves, started as the main program starts them.
class ProgramStart : public DocumentTest
{
protected:
    void TearDown() override
    {
        for (auto &process : running) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        DocumentTest::TearDown();
    }

    /// The start line with the given plain setscript (quotes included) or none.
    QStringList arguments(const Start &start, const std::optional<QString> &script) const
    {
        const vtl::db::ConnectionSettings settings = database().settings();
        QString line = vtl::startlineHead(start.program) +
                       vtl::connectionargs(settings.database, settings.user, settings.password, settings.host,
                                           settings.port);
        if (start.userOption)
            line += vtl::userOption(clerk5);
        if (script)
            line += vtl::scriptOption(vtl::encrypt(*script));
        return vtl::splitCommandLine(line + start.tail).mid(1);
    }

    QProcess &launch(const Start &start, const std::optional<QString> &script)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(folder.path());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(qEnvironmentVariable("VTL_PROGRAM_DIR") + u'/' + start.program, arguments(start, script));
        EXPECT_TRUE(process->waitForStarted(30000)) << start.program.toStdString();
        running.push_back(std::move(process));
        return *running.back();
    }

    std::vector<std::unique_ptr<QProcess>> running;
};

// A setscript that is missing, or is not made only of "set @<name>:=<whole number>;"
// statements with one for @user, ends the four modules right after start-up with status
// 0; one refused for what it holds says so first, in an error box the program waits on.
// protocol opens all the same, and a valid setscript keeps every module open.
TEST_F(ProgramStart, ModulesEndWithoutAValidSetscript)
{
    const QList<std::optional<QString>> endingQuietly{std::nullopt, QStringLiteral("\"set @num:=4;set @typ:=0;\"")};
    const QList<QString> refused{
        QStringLiteral("\"set @user:=5;drop table vtl_users;\""),
        QStringLiteral("\"set @user:=5; -- note\""),
        QStringLiteral("\"set @user:=5.5;\""),
        QStringLiteral("\"set @user:=5 or 1;\""),
    };
    const QList<Start> guarded{receiptStart(), receiptfixStart(), salesStart(0), salesfixStart(1)};
    QList<QPair<QProcess *, QString>> ending;
    QList<QPair<QProcess *, QString>> saying;
    for (const Start &start : guarded) {
        for (const std::optional<QString> &script : endingQuietly)
            ending.append({&launch(start, script), start.program + u' ' + script.value_or(QStringLiteral("(none)"))});
        for (const QString &script : refused)
            saying.append({&launch(start, script), start.program + u' ' + script});
    }
    QProcess &protocolWithout = launch(protocolStart(), std::nullopt);
    QProcess &protocolRefused = launch(protocolStart(), refused[0]);
    QList<QProcess *> staying{&protocolWithout, &protocolRefused};
    for (const Start &start : guarded)
        staying.append(&launch(start, QStringLiteral("\"set @user:=5;\"")));

    for (const auto &[process, what] : ending) {
        ASSERT_TRUE(process->waitForFinished(60000)) << what.toStdString() << " did not end";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << what.toStdString();
        EXPECT_EQ(process->exitCode(), 0) << what.toStdString() << ": " << process->readAll().toStdString();
    }
    // The box is up, so the program has not ended; nobody can close it here.
    for (const auto &[process, what] : saying) {
        QByteArray output;
        for (int wait = 0; wait < 60 && !output.contains("setscript (option -q) is refused"); ++wait) {
            process->waitForReadyRead(1000);
            output += process->readAll();
        }
        EXPECT_TRUE(output.contains("The start line's setscript (option -q) is refused")) << what.toStdString() << ": "
                                                                                            << output.toStdString();
        EXPECT_EQ(process->state(), QProcess::Running) << what.toStdString();
        process->kill();
        process->waitForFinished(10000);
    }
    for (QProcess *process : staying) {
        EXPECT_FALSE(process->waitForFinished(2000))
            << process->program().toStdString() << " ended: " << process->readAll().toStdString();
    }
}

struct CaptionCase
{
    const char *name;
    Start start;
    const char *lang;
    const char *caption;
};

void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.name;
}

class Caption : public DocumentTest, public ::testing::WithParamInterface<CaptionCase>
{
};

// The caption of the module's document type in the configured language, one blank and
// the version; it is also the application's title.
TEST_P(Caption, NamesTheDocumentTypeAndTheVersion)
{
    const CaptionCase &c = GetParam();
    auto window = open(c.start, clerk5, QString::fromLatin1(c.lang));
    showWindow(*window);
    const QString expected = QString::fromUtf8(c.caption) + u' ' + vtl::getversionstring();
    EXPECT_EQ(window->windowTitle(), expected);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), expected);
    EXPECT_TRUE(window->MySQL51.isOpen());
    EXPECT_FALSE(window->terminateRequested());
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modules, Caption,
    ::testing::Values(
        CaptionCase{"receipt", receiptStart(), "en", "Warehouse Receipt"},
        CaptionCase{"receipt_bg", receiptStart(), "bg", "Покупка"},
        CaptionCase{"receiptfix", receiptfixStart(), "en", "Warehouse Receipt Correction"},
        CaptionCase{"receiptfix_bg", receiptfixStart(), "bg", "Корекция на складова"},
        CaptionCase{"invoice", salesStart(0), "en", "Invoice"},
        CaptionCase{"invoice_bg", salesStart(0), "bg", "Продажба"},
        CaptionCase{"sales_receipt", salesStart(4), "en", "Sales Receipt"},
        CaptionCase{"sales_receipt_bg", salesStart(4), "bg", "Стокова Разписка"},
        CaptionCase{"proforma", proformaStart(2), "en", "Proforma Invoice"},
        CaptionCase{"proforma_bg", proformaStart(2), "bg", "Proforma Продажба"},
        CaptionCase{"wastage", wastageStart(), "en", "Wastage "},
        CaptionCase{"invoice_correction", salesfixStart(1), "en", "Invoice Correction"},
        CaptionCase{"invoice_correction_bg", salesfixStart(1), "bg", "Корекция на продажба"},
        CaptionCase{"sales_receipt_correction", salesfixStart(5), "en", "Sales Receipt Correction"},
        CaptionCase{"sales_receipt_correction_bg", salesfixStart(5), "bg", "Стокова Разписка Корекция"},
        CaptionCase{"proforma_correction", salesfixStart(3, true), "en", "Proforma Invoice Correction"},
        CaptionCase{"protocol", protocolStart(), "en", "Protocol"},
        CaptionCase{"protocol_bg", protocolStart(), "bg", "Протокол"}),
    [](const auto &info) { return std::string(info.param.name); });

class StartUp : public DocumentTest
{
};

// -o must be a port number and -t a whole number: otherwise the error box and a window
// without a connection, and start-up stops before it could ask the program to end.
TEST_F(StartUp, NumbersOfTheStartLineThatAreNoNumbers)
{
    struct Bad
    {
        QString option;
        QString value;
    };
    for (const Start &start : {receiptStart(), receiptfixStart(), salesStart(0), salesfixStart(1), protocolStart()}) {
        for (const Bad &bad : {Bad{QStringLiteral("-o"), QStringLiteral("abc")}, Bad{QStringLiteral("-o"), QString()},
                               Bad{QStringLiteral("-t"), QStringLiteral("x")}}) {
            QStringList arguments = startArguments(start, clerk5);
            const qsizetype at = arguments.indexOf(bad.option);
            ASSERT_GE(at, 0);
            if (bad.value.isEmpty())
                arguments.removeAt(at + 1);
            else
                arguments[at + 1] = bad.value;
            messages.messages.clear();
            auto window = open(start.program, arguments);
            const std::string what = (start.program + u' ' + bad.option + u' ' + bad.value).toStdString();
            const QString message =
                bad.option == QLatin1String("-o")
                    ? QStringLiteral("\"%1\" is not a port number (1 to 65535): the start line's option -o.").arg(bad.value)
                    : QStringLiteral("\"%1\" is an invalid integer").arg(bad.value);
            EXPECT_EQ(messages.errors(), QStringList{message}) << what;
            EXPECT_FALSE(window->MySQL51.isOpen()) << what;
            EXPECT_FALSE(window->terminateRequested()) << what;
            EXPECT_TRUE(window->nomer->text().isEmpty()) << what;
            showWindow(*window);
        }
    }
}

// -d must be a plain database name: it goes on into the printline, where blanks or quotes
// would turn it into options of their own.
TEST_F(StartUp, ADatabaseNameThatWouldSplitIntoOptionsIsRefused)
{
    for (const Start &start : {receiptStart(), receiptfixStart(), salesStart(0), salesfixStart(1), protocolStart()}) {
        QStringList arguments = startArguments(start, clerk5);
        const qsizetype at = arguments.indexOf(QStringLiteral("-d"));
        ASSERT_GE(at, 0);
        arguments[at + 1] = QStringLiteral("%1 -i 99").arg(arguments[at + 1]);
        messages.messages.clear();
        auto window = open(start.program, arguments);
        const std::string what = start.program.toStdString();
        EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("\"%1\" is not a valid database name").arg(arguments[at + 1])})
            << what;
        EXPECT_FALSE(window->MySQL51.isOpen()) << what;
        // protocol previews without a connection too; the name never reaches the printline.
        window->nomer->setText(QStringLiteral("1"));
        window->ToolButton3->trigger();
        for (const QString &line : started())
            EXPECT_FALSE(line.contains(QStringLiteral("-i 99"))) << line.toStdString();
    }
}

// The four modules run the setscript they were given; protocol sets @user to 0 first and
// runs one only when it passes the check.
TEST_F(StartUp, SetscriptSetsTheUser)
{
    auto sales = open(salesStart(0), clerk5);
    EXPECT_EQ(sales->MySQL51.selectValue(QStringLiteral("select @user")).toLongLong(), clerk5);

    QStringList arguments = startArguments(protocolStart(), clerk5);
    const QString valid = arguments[arguments.indexOf(QStringLiteral("-q")) + 1];
    auto protocol = open(QStringLiteral("protocol"), arguments);
    EXPECT_EQ(protocol->MySQL51.selectValue(QStringLiteral("select @user")).toLongLong(), clerk5);

    arguments.removeAt(arguments.indexOf(valid));
    arguments.removeAt(arguments.indexOf(QStringLiteral("-q")));
    auto without = open(QStringLiteral("protocol"), arguments);
    EXPECT_EQ(without->MySQL51.selectValue(QStringLiteral("select @user")).toLongLong(), 0);
    EXPECT_FALSE(without->terminateRequested());

    arguments << QStringLiteral("-q") << vtl::encrypt(QStringLiteral("\"set @user:=7;set @x:=1 or 1;\""));
    auto refused = open(QStringLiteral("protocol"), arguments);
    EXPECT_EQ(refused->MySQL51.selectValue(QStringLiteral("select @user")).toLongLong(), 0);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

// A setscript without "set @user" still runs, and start-up goes on to its end before the
// program ends; one that fails the check is not run at all and says so.
TEST_F(StartUp, RefusedSetscriptEndsTheProgramAfterStartUp)
{
    QStringList arguments = startArguments(salesStart(0), clerk5);
    const qsizetype script = arguments.indexOf(QStringLiteral("-q")) + 1;
    arguments[script] = vtl::encrypt(QStringLiteral("\"set @num:=4;\""));
    auto withoutUser = open(QStringLiteral("sales"), arguments);
    EXPECT_TRUE(withoutUser->terminateRequested());
    EXPECT_EQ(withoutUser->MySQL51.selectValue(QStringLiteral("select @num")).toLongLong(), 4);
    EXPECT_EQ(withoutUser->nomer->text(), QStringLiteral("1"));

    arguments[script] = vtl::encrypt(QStringLiteral("\"set @user:=5;set @num:=(select 4);\""));
    auto refused = open(QStringLiteral("sales"), arguments);
    EXPECT_TRUE(refused->terminateRequested());
    EXPECT_TRUE(refused->MySQL51.selectValue(QStringLiteral("select @user")).isNull());
    EXPECT_EQ(refused->nomer->text(), QStringLiteral("1"));
    // The refusal says so; a script that only lacks the user ends the program quietly.
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("The start line's setscript (option -q) is refused: it may hold "
                                                            "only statements \"set @name:=whole number;\". The program "
                                                            "ends.")});
}

// sales -n opens that document right after the first proposal.
TEST_F(StartUp, SalesOpensTheNumberOfItsStartLine)
{
    const qint64 invoice = createSales(clerk5, 0);
    createSales(clerk5, 0);
    auto window = open(QStringLiteral("sales"), startArguments(salesStart(0), clerk5)
                                                    << QStringLiteral("-n") << QString::number(invoice));
    EXPECT_EQ(window->nomer->text(), QString::number(invoice));
    EXPECT_EQ(window->SQLQuery1.recordCount(), 1);
    EXPECT_EQ(window->SQLQuery2.recordCount(), 1);
    EXPECT_EQ(window->klname->text(), QStringLiteral("Acme Trading"));
}

// receipt checks the triggers of the receipt lines and replaces none: with one missing its
// start-up ends with the message (no user, no document), the trigger stays missing, and after
// the administrator's remedy it starts as usual.
TEST_F(StartUp, ReceiptReportsAMissingStockTriggerAndReplacesNone)
{
    const QString triggers = QStringLiteral(
        "select group_concat(trigger_name, ' ', sql_mode, ' ', created order by trigger_name separator '; ')"
        " from information_schema.triggers where trigger_schema=database() and event_object_table='vtl_del_det'");
    auto unchanged = open(receiptStart(), clerk5);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(unchanged->MySQL51.selectValue(QStringLiteral("select @user")).toLongLong(), clerk5);

    db().exec(QStringLiteral("drop trigger vtl_del_det_before_delete"));
    const QString missing = value(triggers);
    auto refused = open(receiptStart(), clerk5);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().startsWith(
        QStringLiteral("The stock triggers of the receipt lines are not in order: the trigger vtl_del_det_before_delete "
                       "on vtl_del_det is missing. Nothing was changed. An administrator mends this with "
                       "scripts/db-install --triggers")))
        << messages.errors().first().toStdString();
    EXPECT_EQ(value(triggers), missing);
    EXPECT_TRUE(refused->MySQL51.selectValue(QStringLiteral("select @user")).isNull());

    QProcess mend;
    mend.setProcessEnvironment(vtl::test::clientEnvironment(database().adminSettings()));
    mend.setProcessChannelMode(QProcess::MergedChannels);
    mend.start(QStringLiteral(VTL_SOURCE_DIR "/scripts/db-install"), {QStringLiteral("--triggers")});
    ASSERT_TRUE(mend.waitForFinished(60000));
    ASSERT_EQ(mend.exitCode(), 0) << mend.readAll().toStdString();
    messages.messages.clear();
    auto started = open(receiptStart(), clerk5);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
    EXPECT_EQ(started->SQLScript1.terminator(), QStringLiteral(";"));
    EXPECT_EQ(started->MySQL51.selectValue(QStringLiteral("select @user")).toLongLong(), clerk5);
}

TEST_F(StartUp, LanguageOfTheConfiguration)
{
    EXPECT_EQ(vtl::configuredLanguage(), QStringLiteral("en"));
    QFile config(QStringLiteral("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[SERVER]\nIP=\n");
    config.close();
    EXPECT_EQ(vtl::configuredLanguage(), QStringLiteral("en"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[general]\nLANGUAGE=bg\n");
    config.close();
    EXPECT_EQ(vtl::configuredLanguage(), QStringLiteral("bg"));
}

// Help opens the module's page in the configured language, the same for every type.
TEST_F(StartUp, HelpPageOfEachModule)
{
    struct Page
    {
        Start start;
        const char *path;
    };
    for (const Page &page : {Page{receiptStart(), "/help/%1/receipt.html"}, Page{receiptfixStart(), "/help/%1/receiptc.html"},
                             Page{salesStart(4), "/help/%1/invoice.html"}, Page{wastageStart(), "/help/%1/invoice.html"},
                             Page{salesfixStart(5), "/help/%1/invoicec.html"}, Page{protocolStart(), "/help/%1/protocol.html"}}) {
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("bg")}) {
            desktop.opened.clear();
            auto window = open(page.start, clerk5, lang);
            window->help->trigger();
            ASSERT_EQ(desktop.opened.size(), 1);
            EXPECT_EQ(desktop.opened[0].path(), QString::fromLatin1(page.path).arg(lang));
        }
    }
}

// protocol closes on Esc wherever the focus is; the other modules do nothing with it.
TEST_F(StartUp, EscClosesOnlyProtocol)
{
    for (const Start &start : {receiptStart(), receiptfixStart(), salesStart(0), salesfixStart(1), protocolStart()}) {
        auto window = open(start, clerk5);
        showWindow(*window);
        vtl::test::focus(window->nomer);
        vtl::test::press(Qt::Key_Escape);
        EXPECT_EQ(window->isVisible(), start.program != QLatin1String("protocol")) << start.program.toStdString();
    }
}

// The pick list and the documents dialogs serve later actions: a module's window has neither
// while it is built and shown, and one of each once its first frame is painted.
TEST_F(StartUp, DialogsAreMadeAfterTheFirstFrame)
{
    for (const Start &start : {receiptStart(), receiptfixStart(), salesStart(0), salesfixStart(1), protocolStart()}) {
        auto window = open(start, clerk5);
        EXPECT_TRUE(window->findChildren<vtl::TSearchForm *>().isEmpty()) << start.program.toStdString();
        EXPECT_TRUE(window->findChildren<vtl::TDokumentiForm *>().isEmpty()) << start.program.toStdString();
        showWindow(*window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->findChildren<vtl::TDokumentiForm *>().isEmpty(); }))
            << start.program.toStdString();
        EXPECT_EQ(window->findChildren<vtl::TSearchForm *>().size(), 1) << start.program.toStdString();
        EXPECT_EQ(window->findChildren<vtl::TDokumentiForm *>().size(), 1) << start.program.toStdString();
    }
}

// On first show the header and New Item rows of receipt and sales close up from left to
// right: 5 pixels between a caption and its field, 10 before the next caption.
TEST_F(StartUp, RowsAreLaidOutOnFirstShow)
{
    auto rightOf = [](QWidget *widget) { return widget->x() + widget->width(); };
    auto receipt = open(receiptStart(), clerk5);
    showWindow(*receipt);
    EXPECT_EQ(receipt->nomer->x(), rightOf(component<QWidget>(*receipt, "numberlbl")) + 5);
    EXPECT_EQ(component<QWidget>(*receipt, "datelbl")->x(), rightOf(receipt->nomer) + 10);
    EXPECT_EQ(receipt->klname->x(), rightOf(receipt->klient) + 10);
    EXPECT_EQ(component<QWidget>(*receipt, "dat_f")->x(), rightOf(component<QWidget>(*receipt, "datelbl1")) + 5);
    EXPECT_EQ(component<QWidget>(*receipt, "partida")->x(), rightOf(component<QWidget>(*receipt, "partlbl")) + 5);
    EXPECT_EQ(component<QWidget>(*receipt, "Addbtn")->x(), rightOf(component<QWidget>(*receipt, "cena_r")) + 10);

    auto sales = open(salesStart(0), clerk5);
    showWindow(*sales);
    EXPECT_EQ(sales->klname->x(), rightOf(sales->klient) + 10);
    EXPECT_EQ(component<QWidget>(*sales, "Addbtn")->x(), rightOf(component<QWidget>(*sales, "to_pr")) + 10);

    auto wastage = open(wastageStart(), clerk5);
    showWindow(*wastage);
    EXPECT_TRUE(component<QWidget>(*wastage, "to_pr")->isHidden());
    EXPECT_EQ(component<QWidget>(*wastage, "Addbtn")->x(), rightOf(component<QWidget>(*wastage, "kol")) + 10);
    EXPECT_TRUE(wastage->klient->isHidden());
}

} // namespace
} // namespace documents::test
