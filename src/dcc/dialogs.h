#pragma once
// The questions DCC asks the user. Each runs a dialog with its own message
// loop, so sessions may change or end while it is open: callers look their
// record up again afterwards. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

// Yes or No, No when closed or after seconds.
Answer askdccquestion(const std::string& title, const std::string& text, int seconds);
// A nick for an offer, chosen from the DCC nick history (which the dialog
// may also empty); the nick given moves to the top of the history. Empty
// when cancelled.
std::string askdccnick(const std::string& prompt);

struct GetTransfer;

// The send dialog: whom and which file; nothing when cancelled.
struct SendChoice {
  std::string nick;
  std::string files;   // separated by tabs
  std::string folder;  // where they are, or empty when the names hold it
};
std::optional<SendChoice> askdccsend(const std::string& nick);

// The get dialog for an offer, with its nick, file, size and address:
// where to store it (the offered name in the get folder, or another target
// typed or browsed to); nothing when refused, closed or after seconds. Get
// keeps its Minimize box for the next dialog and the get's window.
std::optional<std::string> askgetfile(const GetTransfer& g, int seconds);

}  // namespace quib
