#include "script/splitmessage.h"

#include <fmt/format.h>

#include "irc/membership.h"
#include "net/connection.h"
#include "net/flood.h"
#include "net/sendline.h"

namespace quib {

namespace {

// The longest user name and host a server shows when ours are not known yet.
constexpr std::size_t kUserMax = 10;
constexpr std::size_t kHostMax = 63;
// Whatever the lengths, a piece keeps at least this much said.
constexpr std::size_t kRoomMin = 16;

bool continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// "nick!user@host" as the server will put it in front of our lines.
std::size_t prefixlength() {
  const std::string_view address = myuserhost;
  const std::size_t at = address.find('@');
  const std::size_t user = at == std::string_view::npos || at == 0 ? kUserMax : at;
  const std::size_t host =
      at == std::string_view::npos || at + 1 == address.size() ? kHostMax : address.size() - at - 1;
  return szNickName[wnick].size() + 1 + user + 1 + host;
}

}  // namespace

std::vector<std::string> splittext(std::string_view said, std::size_t room) {
  std::vector<std::string> pieces;
  if (room == 0) room = 1;
  while (said.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && continuation(said[cut])) --cut;
    // A character longer than the room still goes whole.
    if (cut == 0)
      for (cut = 1; cut < said.size() && continuation(said[cut]);) ++cut;
    const std::size_t blank = said.rfind(' ', cut);
    if (blank != std::string_view::npos && blank > 0 && blank <= cut) {
      pieces.emplace_back(said.substr(0, blank));
      said.remove_prefix(blank + 1);
    } else {
      pieces.emplace_back(said.substr(0, cut));
      said.remove_prefix(cut);
    }
  }
  if (!said.empty()) pieces.emplace_back(said);
  return pieces;
}

std::size_t textroom(std::string_view command, std::string_view target, std::size_t framing) {
  // ":prefix command target :said\r\n"
  const std::size_t fixed =
      1 + prefixlength() + 1 + command.size() + 1 + target.size() + 2 + framing + 2;
  return fixed + kRoomMin >= kRelayedLineMax ? kRoomMin : kRelayedLineMax - fixed;
}

bool sendsplit(std::string_view command, std::string_view target, std::string_view said,
               std::string_view before, std::string_view after, int queued) {
  const std::uint64_t refused = autoreplies.refused();
  const std::size_t room = textroom(command, target, before.size() + after.size());
  for (const std::string& piece : splittext(said, room))
    Sendline(fmt::format("{} {} :{}{}{}\n", command, target, before, piece, after), queued);
  return autoreplies.refused() == refused;
}

}  // namespace quib
