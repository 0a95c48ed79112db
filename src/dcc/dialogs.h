#pragma once
// The questions DCC asks the user. Each runs a dialog with its own message
// loop, so sessions may change or end while it is open: callers look their
// record up again afterwards. Main thread only.

#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

// Yes or No, No when closed or after seconds.
Answer askdccquestion(const std::string& title, const std::string& text, int seconds);
// A nick for an offer, proposed from the DCC nick history; the nick given
// moves to the top of the history. Empty when cancelled.
std::string askdccnick(const std::string& prompt);

}  // namespace quib
