#include "installer/program.h"

#include "common/formats.h"
#include "common/inifile.h"
#include "common/translation.h"
#include "installer/sitefiles.h"
#include "installer/tmainform.h"

#include <QApplication>

namespace installer {

int run(const UpdateSite &site)
{
    vtl::setFormats(false);
    // The update copy runs under another file name and still carries the installer's catalogues.
    vtl::setProgramName(installerProgram);
    try {
        vtl::loadtranslation(vtl::configuredLanguage());
    } catch (const std::exception &) {
        // An unreadable config.ini keeps the built-in English texts; the update does not need it.
    }
    TMainForm window({QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1), site});
    if (window.hasEnded())
        return 0;
    QObject::connect(&window, &TMainForm::ended, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // A silent run never shows its window.
    if (!window.silentMode())
        window.show();
    return QApplication::exec();
}

} // namespace installer
