#pragma once
// The notify list: nicks watched for, kept sorted by nick ignoring case, with
// the [Notify] section of quib.ini ("+nick NOTE:note WAVE:path"; "+" asks
// for a WHOIS on arrival). The polls that keep the online states come with
// the notify subsystem; until then /notify edits and stores the list. Main
// thread only.

#include <list>
#include <string>
#include <string_view>

namespace quib {

inline constexpr std::size_t kNotifyNickMax = 90;
inline constexpr std::size_t kNotifyNoteMax = 90;
inline constexpr std::size_t kNotifyWaveMax = 255;

struct NotifyEntry {
  std::string nick;
  std::string note;
  std::string wave;   // played on arrival: a full path
  int pollState = 0;  // 0 not yet answered in this poll, 1 answered, 2 arrived
  bool online = false;
  bool whois = false;  // send WHOIS when the nick arrives
};

extern std::list<NotifyEntry> sznotify;
extern bool Notifying;     // a poll is out
extern bool NotifyReport;  // report after this poll even when nobody is on

// Adds nick (replacing an entry of that nick) in its sorted place; a
// leading "+" sets the whois flag. An empty nick adds nothing.
void addnotifynick(std::string_view nick, std::string_view note, std::string_view wave);
// Removes the nick's entry; false when it has none.
bool remnotifynick(std::string_view nick);
// The nick's entry, a leading "+" ignored; null when it has none.
NotifyEntry* notifyentry(std::string_view nick);
// Forgets every online state and empties the notify window; the next poll
// reports.
void setnotify();
// Opens the "Notify List" window with the entries that are online, or
// brings it to the front.
void ShowNotifywindow();

// [Notify] of quib.ini: read at start-up, written at shutdown.
void loadnotify();
bool savenotify();

// Back to an empty list (tests).
void resetNotify();

}  // namespace quib
