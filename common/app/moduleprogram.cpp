#include "common/app/moduleprogram.h"

#include "common/db/connection.h"
#include "common/formats.h"
#include "common/inifile.h"
#include "common/seams/guarded.h"
#include "common/translation.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImageReader>
#include <QThread>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace vtl {

int runModule(int &argc, char **argv, const ModuleFactory &create, ModuleSettings settings)
{
    // What the window's first text and pictures need from Qt on first use is loaded beforehand
    // on threads of their own, while this one connects to the display and builds the window:
    // the font configuration's files (Qt reads them through the same library), then, once the
    // application exists, the font database with the fallbacks of the application's font, and
    // the picture format plugins.
    std::jthread fontConfiguration([] { FcInit(); });
    QApplication application(argc, argv);
    fontConfiguration.join();
    std::jthread firstUse([] {
        QFontMetrics(QGuiApplication::font()).height();
        QImageReader::supportedImageFormats();
    });
    db::Connection::setReconnectWaitHook([](bool waiting) {
        // A document window opens its database on a thread of its own while it is built;
        // the cursor belongs to this thread, and a wait of that start-up shows no window yet.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    setFormats(settings.thousandsSeparator);
    QString lang = QStringLiteral("en");
    guarded(nullptr, [&] {
        lang = configuredLanguage();
        loadtranslation(lang);
    });
    const ModuleStart start = create(lang, QCoreApplication::arguments().mid(1));
    // The start-up refused the database (FatalError): its message was shown, nothing else opens.
    if (fatalErrorShown())
        return 1;
    if (settings.maximized)
        start.window->showMaximized();
    else
        start.window->show();
    if (start.endRequested)
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}

} // namespace vtl
