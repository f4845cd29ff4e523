/*
 * Reads the cluster's ports from environment variables set before the tests start, and steers the
 * cluster by running scripts/galera as a child process whose merged output the helpers search line
 * by line. writerNode instead opens a real client through HAProxy and maps the port the answering
 * server reports back to a node number. The waiting helpers poll with short sleeps and give up by
 * returning false or 0, leaving the verdict to the calling test.
 */
#include "tests/db/galeracluster.h"

#include "common/db/error.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace galera {

QStringList nodePorts() { return qEnvironmentVariable("VTL_GALERA_PORTS").split(u' ', Qt::SkipEmptyParts); }

int proxyPort() { return qEnvironmentVariableIntValue("VTL_GALERA_PROXY_PORT"); }

QString skipReason()
{
    // A recorded start failure wins: its reason is reported even when ports are also set.
    const QString failed = qEnvironmentVariable("VTL_GALERA_SKIP");
    if (!failed.isEmpty())
        return QStringLiteral("The Galera cluster could not start on this machine: ") + failed;
    // Exactly three node ports and a nonzero proxy port are needed; any other count means no
    // usable cluster.
    if (nodePorts().size() != 3 || proxyPort() == 0)
        return QStringLiteral("No Galera cluster was started (scripts/test starts one and sets VTL_GALERA_PORTS"
                              " and VTL_GALERA_PROXY_PORT).");
    return {};
}

QString run(const QStringList &arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(VTL_SOURCE_DIR "/scripts/galera"), arguments);
    // Waits up to ten minutes; on a timeout `finished` is false, so the expectation fails, yet the
    // output read so far is still returned.
    const bool finished = script.waitForFinished(600000);
    const QString output = QString::fromUtf8(script.readAll());
    EXPECT_TRUE(finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0)
        << "scripts/galera " << arguments.join(u' ').toStdString() << ": " << output.toStdString();
    return output;
}

void allNodesRun()
{
    const QString status = run({QStringLiteral("status")});
    // Only nodes whose status reads exactly "node N: stopped" are started; nodes in any other
    // state are left alone.
    for (int node = 1; node <= 3; ++node)
        if (status.contains(QStringLiteral("node %1: stopped").arg(node)))
            run({QStringLiteral("start"), QString::number(node)});
}

bool proxySees(int node, const QString &state)
{
    const QString line = QStringLiteral("HAProxy node%1: %2").arg(node).arg(state);
    // 360 tries with 250 ms sleeps make the minute and a half, plus the time each status run
    // takes; a whole output line must equal `line`.
    for (int attempt = 0; attempt < 360; ++attempt) {
        if (run({QStringLiteral("status")}).split(u'\n').contains(line))
            return true;
        QThread::msleep(250);
    }
    return false;
}

int writerNode(vtl::db::ConnectionSettings settings)
{
    settings.port = proxyPort();
    try {
        vtl::db::Connection client(settings);
        client.open();
        // indexOf gives 0 to 2 for known ports, so nodes come out as 1 to 3; an unknown port gives
        // -1 and so 0, like a failed connection.
        return int(nodePorts().indexOf(client.selectValue(QStringLiteral("select @@port")).toString())) + 1;
    } catch (const vtl::db::Error &) {
        return 0;
    }
}

int newWriter(const vtl::db::ConnectionSettings &settings, int old)
{
    // 600 tries with 100 ms sleeps make about a minute, plus the connect time of each try.
    for (int attempt = 0; attempt < 600; ++attempt) {
        const int writer = writerNode(settings);
        if (writer != 0 && writer != old)
            return writer;
        QThread::msleep(100);
    }
    return 0;
}

} // namespace galera
