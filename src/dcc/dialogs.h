#pragma once
// The questions DCC asks the user. Each runs a dialog with its own message
// loop, so sessions may change or end while it is open: callers look their
// record up again afterwards. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

// Yes or No, No when closed or after seconds.
Answer askdccquestion(const std::string& title, const std::string& text, int seconds);
// A nick for an offer, proposed from the DCC nick history; the nick given
// moves to the top of the history. Empty when cancelled.
std::string askdccnick(const std::string& prompt);

struct GetTransfer;

// The send dialog: whom and which file; nothing when cancelled.
struct SendChoice {
  std::string nick;
  std::string files;   // separated by tabs
  std::string folder;  // where they are, or empty when the names hold it
};
std::optional<SendChoice> askdccsend(const std::string& nick);

// The get dialog for an offer: where to store it (the offered name in the
// get folder, or one chosen with Save As); nothing when refused, closed or
// after seconds.
std::optional<std::string> askgetfile(const GetTransfer& g, int seconds);

// The file-exists dialog: 0 overwrite, 1 resume, -1 no choice (rename,
// closed, or after seconds). size: the existing file's, when readable.
int askfileexists(const std::string& name, std::optional<std::uint64_t> size, int seconds);

}  // namespace quib
