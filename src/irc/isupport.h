#pragma once
// What the server says it supports in its 005 lines: the nick prefixes and
// their modes, the kinds of channel modes and the extensions we ask for (the
// characters of channel names are kept with the channel name helpers). Until a server says otherwise the values are those
// of a server that sends no 005 at all. Main thread only.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

struct ServerSupport {
  // Prefix modes, highest first, and the prefix of each ("(ov)@+").
  std::string prefixModes = "ov";
  std::string prefixChars = "@+";
  // Channel modes by how they take a parameter: lists (always), settings
  // that take one both ways, settings that take one only when set, flags.
  std::string listModes = "b";
  std::string paramModes = "k";
  std::string setParamModes = "l";
  std::string flagModes;  // letters outside every kind are flags too
  std::string statusMsg;  // prefixes a message may carry before a channel
  bool namesx = false;
  bool uhnames = false;
  bool monitor = false;
  // Asked for once per connection, when first offered.
  bool namesxAsked = false;
  bool uhnamesAsked = false;
};

ServerSupport& serverSupport();
// How many of the target's first characters say it goes to a channel's ops
// or voiced nicks ("@#chan" under STATUSMSG=@+); 0 when it is no such target.
std::size_t statusPrefixLength(std::string_view target);
// Reads one 005 line's tokens (those between our nick and the text).
void readServerSupport(const std::vector<std::string_view>& tokens);
// A new connection starts from a server that said nothing.
void resetServerSupport();

// The rank of a prefix mode or prefix character: 0 the highest; the count of
// prefix modes when it is none.
std::size_t prefixRankOfMode(const ServerSupport& support, char mode);
std::size_t prefixRankOfChar(const ServerSupport& support, char prefix);

// A names reply entry split into its prefixes (as modes, highest first as
// given), its nick and, with UHNAMES, the address after "!".
struct NamesEntry {
  std::string modes;
  std::string_view nick;
  std::string_view address;
};
NamesEntry splitNamesEntry(const ServerSupport& support, std::string_view entry);

// One letter of a channel MODE line with its sign (0 before any sign) and
// parameter, when it takes one.
struct ModeChange {
  enum class Kind { Prefix, List, Param, SetParam, Flag };
  char sign = 0;
  char letter = 0;
  Kind kind = Kind::Flag;
  bool hasParameter = false;
  std::string parameter;
};
// Walks a channel mode string with its parameters. A prefix or list mode
// without a parameter ends the walk; the others take one only when there is
// one left.
std::vector<ModeChange> splitChannelModes(const ServerSupport& support, std::string_view modes,
                                          std::span<const std::string> parameters);

}  // namespace quib
