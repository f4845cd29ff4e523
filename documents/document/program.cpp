/*
 * Starts a document module: builds the application, sets formats, loads the configured
 * translation, creates the window from the command-line arguments and runs the event loop.
 */
#include "documents/document/program.h"

#include "common/formats.h"
#include "common/inifile.h"
#include "common/seams/guarded.h"
#include "common/translation.h"

#include <QApplication>
#include <QTimer>

namespace document {

QString configuredLanguage()
{
    return vtl::IniFile(QString::fromLatin1(vtl::configFileName))
        .read(QStringLiteral("GENERAL"), QStringLiteral("language"), QStringLiteral("en"));
}

int run(int &argc, char **argv, const WindowFactory &create)
{
    QApplication application(argc, argv);
    vtl::setformats(true);
    QString lang = QStringLiteral("en");
    // lang changes only after loadtranslation returns, so until then it stays "en".
    vtl::guarded(nullptr, [&] {
        vtl::loadtranslation(configuredLanguage());
        lang = configuredLanguage();
    });
    const std::unique_ptr<TMainForm> window = create(lang, QCoreApplication::arguments().mid(1));
    window->showMaximized();
    // A refused start still needs the event loop; the zero-delay timer quits it as soon as exec
    // runs.
    if (window->terminateRequested())
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}

} // namespace document
