#pragma once
// Conversation text cut into lines the server accepts. A server relays our
// PRIVMSG or NOTICE with our full address in front and refuses (or drops us
// for) a line over 512 bytes, so long text goes out as several lines.

#include <string>
#include <string_view>
#include <vector>

namespace quib {

// Bytes a server's line may hold, line end included.
inline constexpr std::size_t kRelayedLineMax = 512;

// Pieces of said, each at most room bytes: cut after the last blank that
// fits (the blank is dropped), inside a word only when it has no blank, and
// never inside a UTF-8 sequence. Empty text gives no piece.
std::vector<std::string> splittext(std::string_view said, std::size_t room);

// Room for the text of "command target :<said>" as the server relays it with
// our address in front; framing counts bytes put around each piece (a CTCP's
// delimiters and keyword). Our address is the one the server last showed us,
// else the longest a server hands out.
std::size_t textroom(std::string_view command, std::string_view target, std::size_t framing);

// Sends "command target :<before><piece><after>" for each piece of said,
// with queued as Sendline's flood class. False when a piece was dropped as
// an automatic reply too many: then nothing is shown as said.
bool sendsplit(std::string_view command, std::string_view target, std::string_view said,
               std::string_view before, std::string_view after, int queued);

}  // namespace quib
