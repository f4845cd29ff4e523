/*
 * Builds grid column descriptions: an editable column is tinted with editableTint and its
 * read-only flag is the inverse of editable, while a hidden column carries only its field name
 * with visible set to false.
 */
#include "common/widgets/gridcolumns.h"

namespace vtl::widgets {

DBGridColumn column(const QString &title, const QString &field, int width, const QString &format,
                                  bool editable)
{
    return DBGridColumn{.title = title,
                                      .field = field,
                                      .width = width,
                                      .displayFormat = format,
                                      .readOnly = !editable,
                                      .color = editable ? editableTint : QColor()};
}

DBGridColumn hiddenColumn(const QString &field)
{
    return DBGridColumn{.field = field, .visible = false};
}

} // namespace vtl::widgets
