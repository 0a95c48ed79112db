#pragma once
// CTCP requests from other users (a PRIVMSG whose text is framed by byte 1):
// actions and sound requests are shown, the built-in requests answered, the
// remote CTCP definitions given their turn, DCC requests handed on, and
// anything else shown as it came. A request's text is data: it is never run
// as a command. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "app/window.h"
#include "irc/serverline.h"

namespace quib {

inline constexpr const char* kVersionReply = "Quib32 v4.52 IRC Client Vorlund";

// Handles the request in the line's text from its sender; w is the channel
// or query window it belongs to, or null.
void doctcp(ServerLine& line, WindowRecord* w);

// The window for an action or a sound request: w when there is one, else
// the Message Window when that option is on, else (for a request not sent
// to a channel) a new query window for the sender. Null when the window
// could not be opened.
WindowRecord* checkctcpmsg(ServerLine& line, WindowRecord* w);

// "* nick text" for the CTCP text of an action ("\x01ACTION text\x01").
std::string doctcpaction(std::string_view nick, std::string_view request);

// A sound request ("\x01SOUND file [message]\x01", also a DCC chat line):
// plays the file from the wave folder when sound requests are accepted, and
// warns in window about a missing file when asked to, after "ON NOSOUND" of
// the server line (null for a DCC chat line: the chat's own event). Answers
// the line to show ("* nick message" in the action colour, or
// "[nick SOUND]"), nothing when nothing is to be shown.
struct SoundLine {
  std::string text;
  bool action = false;  // shown in the action colour
};
std::optional<SoundLine> doctcpsound(ServerLine* line, Hwnd window, std::string_view nick,
                                     std::string_view request);

// The file name of the sound request being refused for "ON NOSOUND"
// ($filename); empty at any other time.
extern std::string nosoundfile;

}  // namespace quib
