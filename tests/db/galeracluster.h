#pragma once
#include "common/db/connection.h"

#include <QString>
#include <QStringList>

/// The three-node Galera cluster behind HAProxy that scripts/test starts for the cluster
/// tests (scripts/galera), as the tests see and steer it.
namespace galera {

/// The SQL ports of nodes 1 to 3 (VTL_GALERA_PORTS), empty without a cluster.
QStringList nodePorts();
/// HAProxy's port (VTL_GALERA_PROXY_PORT), 0 without one.
int proxyPort();
/// Why the cluster tests cannot run here, empty when they can.
QString skipReason();

/// Runs scripts/galera with `arguments` on the cluster of this run and returns what it
/// printed; a failure of the script fails the test.
QString run(const QStringList &arguments);
/// Starts again every node that does not run; it rejoins the others.
void allNodesRun();
/// Waits until HAProxy's checks see `node` as `state` ("UP", "DOWN"); false after a minute
/// and a half.
bool proxySees(int node, const QString &state);
/// The node a new client reaches through HAProxy with `settings` (its port replaced),
/// 0 while it reaches none.
int writerNode(vtl::db::ConnectionSettings settings);
/// Waits until HAProxy sends new clients to a node other than `old`; returns it, 0 when
/// none takes over within a minute.
int newWriter(const vtl::db::ConnectionSettings &settings, int old);

} // namespace galera
