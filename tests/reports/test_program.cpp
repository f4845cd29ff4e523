/*
 * Exercises the report program from outside, as a user or the main program meets it. The first
 * test starts the built executable as its own process with a language set in config.ini, then
 * polls the fixture's folder until the page file for report 401 is readable. The second opens the
 * window in-process, answers the multi-pick dialog through the fixture's dialog hook and grabs
 * screenshots. Both depend on the ReportdeskTest fixture for the folder, start arguments, dialogs
 * and collected messages.
 */
#include "tests/reports/reportdeskfixture.h"

#include "reports/reportdesk/tform3.h"
#include "tests/support/gui.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace reportdesk::test {
namespace {

using ProgramTest = ReportdeskTest;

// The program itself, started with the main program's start line from its folder, reads
// the configured language, connects and writes the page of the report. The page's time
// is in the system's long time format (here the 12-hour clock of en_US, whatever language
// the program shows), its date yyyy-MM-dd.
TEST_F(ProgramTest, StartsAsTheMainProgramStartsIt)
{
    QFile config(QStringLiteral("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The language is set before the start, so the program must read it at start-up; the check for
    // the Bulgarian heading below depends on it.
    config.write("[GENERAL]\nlanguage=bg\n");
    config.close();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child create its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With LC_ALL and LC_TIME gone, LANG alone decides the locale, which gives the en_US 12-hour
    // clock that the stamp pattern below expects.
    for (const char *variable : {"LC_ALL", "LC_TIME"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(qEnvironmentVariable("VTL_PROGRAM_DIR") + QStringLiteral("/reportdesk"), startArguments(QStringLiteral("401")));
    ASSERT_TRUE(process.waitForStarted(30000));
    QByteArray page;
    // Polls up to 300 times at 100 ms, about 30 seconds. A file that opens but is still empty
    // keeps the loop going.
    for (int i = 0; i < 300 && page.isEmpty(); ++i) {
        QTest::qWait(100);
        QFile file(folder.filePath(QStringLiteral("temp401.html")));
        if (file.open(QIODevice::ReadOnly))
            page = file.readAll();
    }
    // The program stays open as a window, so it is killed once the page is read, and then reaped.
    process.kill();
    process.waitForFinished(10000);
    // The merged output of the program is printed only when no page came.
    ASSERT_FALSE(page.isEmpty()) << process.readAll().toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Длъжници").toUtf8()));
    EXPECT_TRUE(page.endsWith("</body></html>\r\n"));
    // Matches a stamp such as "<font size=1>2024-03-05 9:07:02 PM": date yyyy-MM-dd, one- or
    // two-digit hour, AM or PM.
    static const QRegularExpression stamp(QStringLiteral("<font size=1>\\d{4}-\\d\\d-\\d\\d \\d{1,2}:\\d\\d:\\d\\d [AP]M\\b"));
    EXPECT_TRUE(stamp.match(QString::fromUtf8(page)).hasMatch()) << page.left(400).toStdString();
}

// The window and the multi-pick dialog as a user sees them.
TEST_F(ProgramTest, Screenshots)
{
    auto window = open(QStringLiteral("101"));
    window->resize(1280, 760);
    // A start date 90 days back gives the demo data rows to show.
    window->DateEdit1->setDate(QDate::currentDate().addDays(-90));
    vtl::test::showWindow(*window);
    // The handler is registered before the click below, which is what can raise the dialog while
    // the call runs. The cast holds only if the dialog is a TForm3.
    dialogs.answer([](QDialog &dialog) {
        auto &pick = static_cast<TForm3 &>(dialog);
        dialog.resize(680, 420);
        vtl::test::doubleClickCell(pick.DBGrid1, 1, 1);
        vtl::test::doubleClickCell(pick.DBGrid1, 3, 1);
        QTest::qWait(50);
        vtl::test::grabToPng(&dialog, QStringLiteral("reportdesk-multipick"));
        vtl::test::doubleClickCell(pick.DBGrid1, 1, 1);
        vtl::test::doubleClickCell(pick.DBGrid1, 3, 1);
    });
    window->StringGrid1Click(0);
    window->refreshbtnClick();
    QTest::qWait(50);
    const QString page = vtl::test::grabToPng(window.get(), QStringLiteral("reportdesk"));
    window->comunsbtnClick();
    QTest::qWait(50);
    const QString grid = vtl::test::grabToPng(window.get(), QStringLiteral("reportdesk-columns"));
    // Each grab must keep the 1280-pixel width set above. It is copied out only when
    // VTL_SCREENSHOTS names a folder.
    for (const QString &path : {page, grid}) {
        const QImage image(path);
        EXPECT_EQ(image.width(), 1280) << path.toStdString();
        const QString keep = qEnvironmentVariable("VTL_SCREENSHOTS");
        if (!keep.isEmpty())
            QFile::copy(path, keep + u'/' + QFileInfo(path).fileName());
    }
    // The multi-pick grab happens inside the handler, so it is copied from its path under
    // screenshots/.
    const QString keep = qEnvironmentVariable("VTL_SCREENSHOTS");
    if (!keep.isEmpty())
        QFile::copy(QStringLiteral("screenshots/reportdesk-multipick.png"), keep + QStringLiteral("/reportdesk-multipick.png"));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join(u'\n').toStdString();
}

} // namespace
} // namespace reportdesk::test
