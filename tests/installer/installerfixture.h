#pragma once
#include "common/process.h"
#include "installer/tmainform.h"
#include "tests/installer/sitefixture.h"
#include "tests/support/guitest.h"

#include <memory>
#include <optional>

namespace installer::test {

/// The installer window in-process over the test's own update site, in a program folder
/// of its own; process starts are recorded, message boxes answered by the test.
class InstallerTest : public vtl::test::GuiTest
{
protected:
    void SetUp() override;

    /// (Re)starts the site server; the files named in `cut` break off in transit, those in
    /// `trickle` come a byte at a time.
    void serve(const QStringList &cut = {}, const QStringList &trickle = {});
    /// The site as the installer sees it: the server's base and the test key.
    UpdateSite updateSite() const;
    /// A site with Vantorel, sales and printdock at 201218.0, the client library and both tools.
    void putStandardSite();

    /// Creates the window as the file `programName` of the program folder started with
    /// `arguments`; its creation runs (the self-update check included).
    std::unique_ptr<TMainForm> open(const QStringList &arguments = {},
                                    const QString &programName = QStringLiteral("Vantorel_installer"));
    /// Opens the window, answers the confirmation (in interactive mode) and lets the
    /// timer run the update.
    std::unique_ptr<TMainForm> install(const QStringList &arguments = {});

    /// The installed versions file, [VERSION] key, or "(none)".
    QString recorded(const QString &program) const;
    /// The requested files of the site, in order, without the self-update check.
    QStringList updateRequests() const;

    SiteFolder site;
    ProgramFolder folder;
    std::unique_ptr<SiteServer> server;
    /// The site's base address the installer is given: the server's, unless a test points it elsewhere.
    QUrl base;
    /// The time every download is given beyond the time its size takes on a slow line.
    int deadlineBaseMs = 10000;
    std::optional<vtl::ProcessRecorder> processes{std::in_place};
};

} // namespace installer::test
