/*
 * Builds the document window's grid columns the same way as vtl::widgets::column and hiddenColumn:
 * an editable column is tinted with editableTint and is read-only exactly when not editable, while
 * a hidden column holds only its field with visible false.
 */
#include "documents/document/columns.h"

namespace document {

vtl::widgets::DBGridColumn column(const QString &title, const QString &field, int width, const QString &format,
                                  bool editable)
{
    return vtl::widgets::DBGridColumn{.title = title,
                                      .field = field,
                                      .width = width,
                                      .displayFormat = format,
                                      .readOnly = !editable,
                                      .color = editable ? vtl::widgets::editableTint : QColor()};
}

vtl::widgets::DBGridColumn hiddenColumn(const QString &field)
{
    return vtl::widgets::DBGridColumn{.field = field, .visible = false};
}

} // namespace document
