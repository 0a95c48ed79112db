#pragma once
// One server line as its handlers see it: the tokens, who sent it, the
// message being built from it and how and where that message is printed.
// parseline makes one per line and hands it down; a line parsed while
// another one is being handled (an event's commands, a chained definition)
// gets its own, so nothing of the first needs saving around the second.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/printcontrols.h"
#include "irc/messagetags.h"

namespace quib {

struct WindowRecord;

// A line has at most this many tokens; the last one keeps the rest of the line.
inline constexpr std::size_t kMaxTokens = 360;
inline constexpr std::size_t kMsgSize = 750;

// Tokens of a line: 0 the prefix nick (or the command of a line without
// prefix), 1 the command, then the parameters. An absent token reads as an
// empty text; has() tells absent from empty.
struct Tokens {
  std::vector<std::string> items;
  int trailing = 0;  // index of the trailing parameter, 0 when none

  bool has(std::size_t i) const { return i < items.size(); }
  // Inline: handlers read tokens many times a line.
  const std::string& operator[](std::size_t i) const { return has(i) ? items[i] : absent(); }
  static const std::string& absent();
  std::size_t size() const { return items.size(); }
  // The tokens from first on, joined by single blanks.
  std::string join(std::size_t first) const;
};

struct ServerLine {
  MessageTags tags;  // what came before the line; empty unless the server was asked for them
  Tokens tk;
  std::optional<std::string> userhost;  // user@host of the sender, when the prefix has "!"
  std::string msg;                      // the message being built, at most kMsgSize bytes
  WindowRecord* currwin = nullptr;      // where printinfo prints msg
  int uc = 0;                           // its colour
  int mw = 85;                          // printinfo's controls, reset by each print
  int tab = 0;
  bool beep = false;
  bool DoHL = false;
  bool ABlank = false;  // separator after the message in the status window
  bool BBlank = false;  // separator before it

  // The parts of a message line ("nick COMMAND target :text").
  const std::string& sender() const { return tk[0]; }
  const std::string& target() const { return tk[2]; }
  const std::string& text() const { return tk[3]; }
  // The text is a CTCP request or reply: it starts with byte 1.
  bool isCtcp() const { return !text().empty() && text().front() == '\x01'; }
  // Servers have a dot in their name, nicks cannot.
  bool fromServer() const { return sender().find('.') != std::string::npos; }
  // The sender's user@host, empty when the prefix had none.
  const std::string& address() const;

  PrintControls controls() const { return {mw, tab, beep, DoHL}; }
};

}  // namespace quib
