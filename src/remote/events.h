#pragma once
// The remote events: what each one is, who caused it and what it is about,
// the fields its definition lines carry and how they are tested, and the
// identifiers ($nick, $site, $parm2, ...) through which a definition's
// commands read the event. An event's text reaches a definition only as the
// values of these identifiers; nothing of it is ever run as a command.
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "irc/serverline.h"
#include "remote/definitions.h"

namespace quib {

// What a DCC session or the notify list tells about an event it raises; a
// server line's events take the same from the line's tokens instead.
struct SessionEvent {
  std::string nick;       // the person: the session's partner, the watched nick
  std::string line;       // ON CHAT, ON SERV: the line received
  std::string directory;  // a file-server session's current folder ($cd)
  std::string file;       // ON FILESENT, ON FILERCVD: the file's folder and name
  std::string address;    // DCC send and get: the peer's address, dotted
};

// The event being dispatched. Filled afresh for every event; a dispatch
// started while another one runs its commands keeps the other's context
// apart and gives it back afterwards.
struct RemoteEvent {
  std::string eventype;   // event name, CTCP text, reply number, or a chained name
  std::string mainnick;   // the person who caused the event
  std::string othernick;  // the second person: opped, kicked, new nick, or a ban mask
  std::string chan;
  std::string parms;                 // the event's parameter text
  std::vector<std::string> paras;    // parms split at blanks, when a command first needs it
  std::string levels;                // the person's level list, ending in "#"
  std::string maddress;              // the user-list address that matched the person
  int ulevel = 0;                    // the level that granted the definition running
  int alevel = 0;                    // the causer's level in events with a second person
  int clevel = 0;                    // the running definition's level
  const ServerLine* line = nullptr;  // the server line that raised it, if one did
  bool dcc = false;                  // raised through performsessionevent: session holds it
  SessionEvent session;
};
extern RemoteEvent revent;

// What a definition line of an event has after its levelspec and name, and
// which of the common tests apply.
enum class LineFields {
  Commands,       // commands
  Match,          // matchtext:commands
  Channels,       // channels:commands
  MatchChannels,  // matchtext:channels:commands
  Files,          // files:commands
  Modes,          // channels:modes[:commands] (mode enforcement)
};

// Where an event takes a text from.
enum class EventText {
  None,
  Target,    // the line's token 2
  Text,      // token 3
  More,      // token 4
  Action,    // the CTCP action after "ACTION" and its blanks, to the message's end
  Reply,     // the CTCP reply in token 3 without its delimiters
  Request,   // the CTCP request in token 3 without its delimiters
  Received,  // the session's line
  File,      // the session's file
};

struct EventSpec {
  std::string_view name;
  LineFields fields;
  bool notMe;        // "!" in the levelspec keeps the user's own actions out
  bool mustBeOp;     // "*" or "@" in the levelspec asks for ops on the channel
  EventText other;   // the second person, when the caller does not name one
  EventText match;   // what a match text or file field is tested against
  EventText target;  // what the channel field is tested against; also $chan
  EventText parms;
};

// The event of that name (ignoring case), or null for a name that is no event.
const EventSpec* findevent(std::string_view name);
// The text an event takes from its line or session.
std::string eventtext(EventText which);

// The user's current nick, ignoring case.
bool isme(std::string_view nick);
// The client is not in the channel as far as it knows, or is an operator
// there; false for a target that is no channel.
bool amop(std::string_view channel);
// The channel field of a definition against a target: "*" any, "#" any
// channel, "?" no channel, else names separated by commas (a "%" name stands
// for its variable's value).
bool channelmatch(std::string_view field, std::string_view target);
// The file field: wildcard patterns separated by commas, tested against the
// whole name and, for a name with a folder, against its last part.
bool filematch(std::string_view field, std::string_view file);
// A match text ("%name" stands for its variable's value; a missing variable
// fails) against a text.
bool textmatch(std::string_view pattern, std::string_view text);

// What the current event's definition lines are tested with, gathered once
// before a scan.
struct EventLine {
  const EventSpec* form = nullptr;
  std::string match;   // what a match text or a file field is tested against
  std::string target;  // what the channel field is tested against
  std::string key;     // ON MODE: the key the mode change set, if any
};

// The event's own fields of a definition line, after its name: true when
// they and the common tests hold. command is then the command part, and
// modelines the MODE lines a mode-enforcing definition sends.
bool checklinematch(const EventLine& event, const DefinitionHead& head, std::string_view& command,
                    std::vector<std::string>& modelines);

// Mode enforcement: the modes field and the optional commands of an ON MODE
// or ON SERVERMODE definition, after its channel field. lines gets the MODE
// lines (without their line end) that put the channel's modes back as the
// definition has them, command the commands field. False when the modes
// field is empty. Only the definition's own text and the channel's and
// key's single words go into those lines; nothing is evaluated.
bool modeenforce(std::string_view rest, std::string_view channel, std::string_view key,
                 std::vector<std::string>& lines, std::string_view& command);

// Remote identifiers: the value of a word of a definition's command ($nick,
// $site, $parm2, ...) in the current event; false when the word is none of
// them. A value is empty when the event has none; otherwise the text after
// the name follows it (not after $parm...).
bool parse(std::string_view word, std::string& out);

// Splits parms into paras: cut at its first " | " and its last CTCP
// delimiter, at most 360 words.
void tokenizeparms();

}  // namespace quib
