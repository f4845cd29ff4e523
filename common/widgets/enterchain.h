#pragma once
#include <functional>

class QWidget;

namespace vtl::widgets {

/// Runs `action` when Enter is pressed in `field`, the way the windows move the focus along
/// their fields. The key goes no further.
void onEnter(QWidget *field, std::function<void()> action);

/// Moves on from `from` to `to` as Enter does along a window's fields, without waiting for
/// focus events (an inactive window gets none): the editing of `from` ends here, once (its
/// editingDone() work runs now and not again when the focus leaves it), and `to` has its
/// text selected, so that typing replaces it. A text `from` refuses keeps the focus there.
/// Returns whether the focus moved. `from` may be null or no edit: nothing ends then.
bool moveFocus(QWidget *from, QWidget *to);

} // namespace vtl::widgets
