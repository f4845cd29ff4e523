#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/db/connection.h"

class QWidget;

namespace vantorel {

/// Settings > Archive: saves the whole database with mysqldump from the program folder
/// (administrator only), under a database account asked for this dump only. The dump runs
/// while the user goes on working; a failed one is reported, and its process is reaped.
void backupdatabase(QWidget *parent);

/// The proposed file of a backup made on `day`: "backup_2020-12-18.sql".
QString backupfilename(const QDate &day);

/// The dump tool's arguments for a connection, in order; the password is not among them:
/// the first one tells the tool to read it from its standard input.
QStringList backuparguments(const vtl::db::ConnectionSettings &settings, const QString &resultFile);

} // namespace vantorel
