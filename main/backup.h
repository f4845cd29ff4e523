#pragma once

class QWidget;

namespace vantorel {

/// Settings > Archive: saves the whole database with mysqldump from the program folder
/// (administrator only); the dump runs on its own and is not followed.
void backupdatabase(QWidget *parent);

} // namespace vantorel
