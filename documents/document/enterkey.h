#pragma once
#include <functional>

class QWidget;

namespace document {

/// Runs `action` when Enter is pressed in `field`, the way the module windows move the
/// focus along their fields. The key goes no further: the field's editing ends when the
/// focus leaves it, once.
void onEnter(QWidget *field, std::function<void()> action);

/// Moves the focus on to the next field as Enter does along a window's fields: the field
/// entered has its text selected, so typing replaces it (as when it is entered with Tab).
void moveFocus(QWidget *next);

} // namespace document
