#pragma once
#include "common/seams/messageboxes.h"

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace vtl {

/// Runs a handler the way every window's handlers run: an exception ends the handler
/// and its own message is shown in the standard error box. Returns whether the
/// handler ran to its end.
template<class Handler>
bool guarded(QWidget *parent, Handler &&handler)
{
    try {
        std::invoke(std::forward<Handler>(handler));
        return true;
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()), parent);
        return false;
    }
}

} // namespace vtl
