/*
 * Records the window's class when the control is shown; a later hide ends an edit only if it is
 * not spontaneous and the window still has that class.
 */
#include "common/widgets/pendingedit.h"

#include <QHideEvent>
#include <QWidget>

namespace vtl::widgets {

void HideWatch::shown(const QWidget *control)
{
    windowClass = control->window()->metaObject();
}

bool HideWatch::endsEditing(const QWidget *control, const QHideEvent *event) const
{
    return !event->spontaneous() && control->window()->metaObject() == windowClass;
}

} // namespace vtl::widgets
