// A module's start until its window is visible on a bare X server (Xvfb, no window manager)
// against an empty Qt window that connects and runs the same preamble: each program started
// as a process of its own, the X server polled every half millisecond for a viewable window
// of the process (its _NET_WM_PID), ten pairs taking turns which goes first after one warming
// pair; the medians and their ratio. The module is sales for document type 0, started as the
// main program starts it.
#include "bench/support/benchmark.h"
#include "common/app/moduleconnection.h"
#include "common/commandline.h"
#include "common/options.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <stdexcept>
#include <vector>
#include <xcb/xcb.h>

namespace {

using vtl::bench::median;
using vtl::bench::print;

constexpr int pairs = 10;
const char *const emptyWindowMode = "--empty-window";

// The anchor: connect, run the preamble, show an empty window.
int emptyWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    vtl::db::Connection connection(vtl::db::ConnectionSettings{a.at(2), a.at(3).toInt(), a.at(4), a.at(5), a.at(6)});
    connection.open();
    for (const QString &statement : vtl::connectionPreamble())
        connection.execForSession(statement);
    QWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}

class XServer
{
public:
    XServer()
    {
        for (display = 90 + int(QCoreApplication::applicationPid() % 50); display < 190; ++display)
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
                break;
        server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted())
            throw std::runtime_error("Xvfb did not start");
        const QByteArray name = ":" + QByteArray::number(display);
        for (int i = 0; i < 200 && (!connection || xcb_connection_has_error(connection)); ++i) {
            if (connection)
                xcb_disconnect(connection);
            QThread::msleep(25);
            connection = xcb_connect(name.constData(), nullptr);
        }
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot reach Xvfb");
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char pidName[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof pidName - 1, pidName), nullptr);
        pidAtom = atom->atom;
        free(atom);
    }
    ~XServer()
    {
        xcb_disconnect(connection);
        server.terminate();
        server.waitForFinished();
    }
    QString displayName() const { return QStringLiteral(":%1").arg(display); }

    /// Whether a top-level window of the process is viewable.
    bool showsWindowOf(qint64 pid)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        bool shown = false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; !shown && i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (!viewable)
                continue;
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            shown = property && xcb_get_property_value_length(property) == 4 &&
                    *static_cast<const quint32 *>(xcb_get_property_value(property)) == quint32(pid);
            free(property);
        }
        free(tree);
        return shown;
    }

private:
    int display = 0;
    QProcess server;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = 0;
};

// Milliseconds from the process's start until its window is viewable.
double startMs(XServer &x, const QString &runtimeDir, const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.displayName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start " + program.toStdString());
    while (!x.showsWindowOf(process.processId())) {
        if (process.state() == QProcess::NotRunning || timer.elapsed() > 20000)
            throw std::runtime_error(program.toStdString() + " showed no window");
        QThread::usleep(500);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    process.kill();
    process.waitForFinished();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], emptyWindowMode) == 0)
        return emptyWindow(argc, argv);
    QCoreApplication app(argc, argv);
    try {
        vtl::test::TestDatabase database(vtl::test::TestDatabase::Content::Schema);
        const vtl::db::ConnectionSettings s = database.settings();
        const QStringList module = vtl::splitCommandLine(vtl::startlineHead(QStringLiteral("sales")) +
                                                         vtl::connectionargs(s.database, s.user, s.password, s.host, s.port) +
                                                         vtl::scriptOption(vtl::setscript({{QStringLiteral("user"), 0}})) +
                                                         vtl::typeTail(0))
                                       .mid(1);
        const QString sales = QStringLiteral(VTL_PROGRAM_DIR "/sales");
        const QStringList empty{QString::fromLatin1(emptyWindowMode), s.host, QString::number(s.port), s.user, s.password,
                                s.database};
        XServer x;
        const QTemporaryDir runtime;
        std::vector<double> moduleMs, emptyMs;
        for (int pair = 0; pair <= pairs; ++pair) {
            double m = 0, e = 0;
            if (pair % 2 == 0) {
                m = startMs(x, runtime.path(), sales, module);
                e = startMs(x, runtime.path(), QCoreApplication::applicationFilePath(), empty);
            } else {
                e = startMs(x, runtime.path(), QCoreApplication::applicationFilePath(), empty);
                m = startMs(x, runtime.path(), sales, module);
            }
            if (pair == 0)
                continue; // warms the file cache and the server
            moduleMs.push_back(m);
            emptyMs.push_back(e);
        }
        print("start_module_window", median(moduleMs), "ms");
        print("start_empty_window", median(emptyMs), "ms");
        print("start_module_vs_empty_window", median(moduleMs) / median(emptyMs), "x");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_start: %s\n", error.what());
        return 1;
    }
    return 0;
}
