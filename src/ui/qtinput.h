#pragma once
// The keys and input-line changes the logic takes before the widgets do:
// the key translator of the key filter (history keys, function keys, the
// nick list's Enter and Space, Control+Break), the input lines' change
// reports (several lines at once are sent, a long line beeps), the event
// pump that lets Control+Break reach a running script, and the alias editor
// behind menu command 107.

namespace quib::ui {

class QtWindowServices;

// Plugs all of it in; once, after the window services are made.
void installInput(QtWindowServices& services);

}  // namespace quib::ui
