// A module's start until its window is visible on a bare X server (Xvfb, no window manager)
// against an empty Qt window that connects and runs the same preamble: each program started
// as a process of its own, the X server polled every half millisecond for a viewable window
// of the process (its _NET_WM_PID), ten rounds taking turns which goes first after one warming
// round; the medians and their ratio. The module is sales for document type 0, started as the
// main program starts it.
// Beside them, for the report: the same empty window with one line of text (what any window
// with text pays on top, for the fonts), and each window's first painted frame, polled the
// same way until a strip at its top left is one colour other than the black of the bare screen.
#include "bench/support/benchmark.h"
#include "common/app/moduleconnection.h"
#include "common/commandline.h"
#include "common/options.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace {

using vtl::bench::median;
using vtl::bench::print;

constexpr int rounds = 10;
const char *const emptyWindowMode = "--empty-window";
const char *const textWindowMode = "--text-window";

// The anchor: connect, run the preamble, show an empty window; with `text`, a line of text in it.
int emptyWindow(int argc, char **argv, bool text)
{
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    vtl::db::Connection connection(vtl::db::ConnectionSettings{a.at(2), a.at(3).toInt(), a.at(4), a.at(5), a.at(6)});
    connection.open();
    for (const QString &statement : vtl::connectionPreamble())
        connection.execForSession(statement);
    QWidget window;
    window.resize(800, 600);
    if (text)
        (new QLabel(QStringLiteral("Invoice"), &window))->move(40, 40);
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

    /// A viewable top-level window of the process, or none (0).
    xcb_window_t windowOf(qint64 pid)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        xcb_window_t shown = 0;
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
            if (property && xcb_get_property_value_length(property) == 4 &&
                *static_cast<const quint32 *>(xcb_get_property_value(property)) == quint32(pid))
                shown = children[i];
            free(property);
        }
        free(tree);
        return shown;
    }

    /// Whether the window's first frame is painted: the strip at its top left, the bare
    /// screen's black until the window paints, is one other colour.
    bool painted(xcb_window_t window)
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 4, 4, 32, 1, ~0u), nullptr);
        if (!image)
            return false;
        const auto *pixels = reinterpret_cast<const quint32 *>(xcb_get_image_data(image));
        const int count = xcb_get_image_data_length(image) / 4;
        bool uniform = count > 0 && (pixels[0] & 0xffffff) != 0;
        for (int i = 1; uniform && i < count; ++i)
            uniform = (pixels[i] & 0xffffff) == (pixels[0] & 0xffffff);
        free(image);
        return uniform;
    }

private:
    int display = 0;
    QProcess server;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = 0;
};

struct Start
{
    double windowMs = 0;     ///< until the window is viewable
    double firstFrameMs = 0; ///< until its first frame is painted
};

// Milliseconds from the process's start until its window is viewable and until it is painted.
Start start(XServer &x, const QString &runtimeDir, const QString &program, const QStringList &arguments)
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
    xcb_window_t window = 0;
    while (!(window = x.windowOf(process.processId()))) {
        if (process.state() == QProcess::NotRunning || timer.elapsed() > 20000)
            throw std::runtime_error(program.toStdString() + " showed no window");
        QThread::usleep(500);
    }
    Start times;
    times.windowMs = timer.nsecsElapsed() / 1e6;
    while (!x.painted(window)) {
        if (process.state() == QProcess::NotRunning || timer.elapsed() > 20000)
            throw std::runtime_error(program.toStdString() + " painted no frame");
        QThread::usleep(500);
    }
    times.firstFrameMs = timer.nsecsElapsed() / 1e6;
    process.kill();
    process.waitForFinished();
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], emptyWindowMode) == 0 || qstrcmp(argv[1], textWindowMode) == 0))
        return emptyWindow(argc, argv, qstrcmp(argv[1], textWindowMode) == 0);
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
        const QStringList connection{s.host, QString::number(s.port), s.user, s.password, s.database};
        const QString self = QCoreApplication::applicationFilePath();
        const std::vector<std::pair<QString, QStringList>> programs{
            {sales, module},
            {self, QStringList{QString::fromLatin1(emptyWindowMode)} + connection},
            {self, QStringList{QString::fromLatin1(textWindowMode)} + connection}};
        XServer x;
        const QTemporaryDir runtime;
        std::vector<std::vector<Start>> runs(programs.size());
        for (int round = 0; round <= rounds; ++round) {
            for (size_t turn = 0; turn < programs.size(); ++turn) {
                const size_t which = (turn + size_t(round)) % programs.size();
                const Start times = start(x, runtime.path(), programs[which].first, programs[which].second);
                if (round > 0) // the first round warms the file cache and the server
                    runs[which].push_back(times);
            }
        }
        const auto windowMs = [&](size_t which) {
            std::vector<double> ms;
            for (const Start &times : runs[which])
                ms.push_back(times.windowMs);
            return median(ms);
        };
        const auto firstFrameMs = [&](size_t which) {
            std::vector<double> ms;
            for (const Start &times : runs[which])
                ms.push_back(times.firstFrameMs);
            return median(ms);
        };
        print("start_module_window", windowMs(0), "ms");
        print("start_empty_window", windowMs(1), "ms");
        print("start_module_vs_empty_window", windowMs(0) / windowMs(1), "x");
        print("start_text_window", windowMs(2), "ms");
        print("start_module_vs_text_window", windowMs(0) / windowMs(2), "x");
        print("start_module_first_frame", firstFrameMs(0), "ms");
        print("start_empty_first_frame", firstFrameMs(1), "ms");
        print("start_text_first_frame", firstFrameMs(2), "ms");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_start: %s\n", error.what());
        return 1;
    }
    return 0;
}
