#pragma once
#include "tests/support/gui.h"

#include <QLineEdit>

namespace vantorel::test {

/// Replaces the text of an edit the way a user does: focus, select all, type.
inline void retype(QLineEdit *edit, const QString &text)
{
    vtl::test::focus(edit);
    edit->selectAll();
    if (text.isEmpty())
        vtl::test::press(Qt::Key_Delete);
    else
        vtl::test::type(text);
}

} // namespace vantorel::test
