#pragma once
// The perform list: command lines run once after logging on to a server,
// at the end of the first message of the day. Main thread only.

namespace quib {

// Runs each line of the list, in order, as a command line in the status
// window; a line that fails does not stop the ones after it.
void doperform();

}  // namespace quib
