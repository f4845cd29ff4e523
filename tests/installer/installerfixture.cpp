/*
 * Gives each installer test a fresh signed update site, an HTTP server for it and a program
 * folder, then drives the installer window against them. serve() replaces the server and refreshes
 * base, and updateSite() hands that base, the site key and the timeouts to each window open()
 * makes. install() is open() plus the confirmation answer and one timer tick. recorded() and
 * updateRequests() read back the outcome from the folder's uupdate.ini and from the server's
 * request log.
 */
#include "tests/installer/installerfixture.h"

#include "common/inifile.h"

namespace installer::test {

void InstallerTest::SetUp()
{
    serve();
}

void InstallerTest::serve(const QStringList &cut, const QStringList &trickle)
{
    // The old server's process is killed before the new one starts, so at most one serves this
    // fixture at a time.
    server.reset();
    server = std::make_unique<SiteServer>(site.root(), cut, trickle);
    // serve() overwrites base, so a test that points base elsewhere must do so after its last
    // serve().
    base = server->base();
}

UpdateSite InstallerTest::updateSite() const
{
    UpdateSite updateSite;
    updateSite.base = base;
    updateSite.publicKey = site.key.publicKey();
    updateSite.timeoutMs = 10000;
    updateSite.deadlineBaseMs = deadlineBaseMs;
    return updateSite;
}

void InstallerTest::putStandardSite()
{
    site.putList("Vantorel;sales;printdock",
                 {{"Vantorel", "201218.0"}, {"sales", "201218.0"}, {"printdock", "201218.0"}});
    for (const QString name : {"Vantorel", "sales", "printdock"})
        site.putProgram(name, "201218.0");
    site.put("libmariadb.so.3", "client library");
    site.putProgram("mysql", "10.11");
    site.putProgram("mysqldump", "10.11");
}

std::unique_ptr<TMainForm> InstallerTest::open(const QStringList &arguments, const QString &programName)
{
    return std::make_unique<TMainForm>(InstallerStart{folder.filePath(programName), arguments, updateSite()});
}

std::unique_ptr<TMainForm> InstallerTest::install(const QStringList &arguments)
{
    auto window = open(arguments);
    EXPECT_TRUE(window->Timer1.isActive());
    // A confirmation is only asked in interactive mode, so an answer is queued only then, before
    // the timer tick that asks it.
    if (!window->silentMode())
        messages.answer(vtl::Answer::Yes);
    window->Timer1Timer();
    return window;
}

QString InstallerTest::recorded(const QString &program) const
{
    // A program missing from the [VERSION] section reads as "(none)".
    return vtl::IniFile(folder.filePath("uupdate.ini")).read("VERSION", program, "(none)");
}

QStringList InstallerTest::updateRequests() const
{
    QStringList requests = server->requests();
    // Log lines are "<status> <name>", so the self-update check is dropped whatever its status.
    requests.removeIf([](const QString &line) { return line.endsWith(QLatin1String(" version_vtl.html")); });
    return requests;
}

} // namespace installer::test
