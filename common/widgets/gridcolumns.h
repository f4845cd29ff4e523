#pragma once
#include "common/widgets/dbgridcolumn.h"

namespace vtl::widgets {

/// A grid column of a document or register window; an editable one is tinted.
DBGridColumn column(const QString &title, const QString &field, int width,
                                  const QString &format = {}, bool editable = false);

/// A column that holds a field without showing it.
DBGridColumn hiddenColumn(const QString &field);

} // namespace vtl::widgets
