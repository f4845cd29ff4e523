#pragma once
#include "common/seams/failure.h"

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace vtl {

/// Runs a handler the way every window's handlers run: an exception ends the handler
/// and is reported by showFailure() (its own message in the standard error box). Returns whether the
/// handler ran to its end.
template<class Handler>
bool guarded(QWidget *parent, Handler &&handler)
{
    try {
        std::invoke(std::forward<Handler>(handler));
        return true;
    } catch (const std::exception &error) {
        showFailure(error, parent);
        return false;
    }
}

} // namespace vtl
