#pragma once
#include "common/widgets/dbgridcolumn.h"

namespace document {

/// A grid column of the document window; an editable one is tinted.
vtl::widgets::DBGridColumn column(const QString &title, const QString &field, int width,
                                  const QString &format = {}, bool editable = false);

/// A column that holds a field without showing it.
vtl::widgets::DBGridColumn hiddenColumn(const QString &field);

} // namespace document
