#include "main/backup.h"

namespace vantorel {

void backupdatabase(QWidget *)
{
}

} // namespace vantorel
