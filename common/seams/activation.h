#pragma once

class QWidget;

namespace vtl {

/// Gives `window` its activation back once a modal dialog or message box it opened has
/// closed. Without a window manager (remote and kiosk sessions) nothing else does, and an
/// inactive window gets no focus events: its fields would neither select their text when
/// entered nor end their editing when left. Nothing happens while another modal window is
/// still open or when `window` is hidden or gone.
void returnActivation(QWidget *window);

/// The window a dialog or message box about to open goes back to: that of `parent`, else
/// the active one.
QWidget *openingWindow(QWidget *parent);

} // namespace vtl
