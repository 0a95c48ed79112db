#pragma once
// The notify list: nicks watched for, kept sorted by nick ignoring case, with
// the [Notify] section of quib.ini ("+nick NOTE:note WAVE:path"; "+" asks
// for a WHOIS on arrival). While connected, polls ask the server with ISON
// which of them are on IRC and announce arrivals and departures; ordinary
// traffic keeps the online states current silently. Main thread only.

#include <list>
#include <string>
#include <string_view>

#include "irc/serverline.h"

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
// The polls: their period and the seconds since the last one, whether one
// is out and how many of its ISON lines wait for their answer, and what the
// current one has found.
extern int npause, nsecs;
extern bool Notifying;     // a poll is out
extern int notifiessent;   // ISON lines of the poll not yet answered
extern bool NotifyReport;  // report after this poll even when nobody is on
extern bool FirstNotify;   // this poll printed its opening separator
extern bool notifieson, notifiesoff;

// Adds nick (replacing an entry of that nick) in its sorted place; a
// leading "+" sets the whois flag. An empty nick adds nothing.
void addnotifynick(std::string_view nick, std::string_view note, std::string_view wave);
// Removes the nick's entry; false when it has none.
bool remnotifynick(std::string_view nick);
// The nick's entry, a leading "+" ignored; null when it has none.
NotifyEntry* notifyentry(std::string_view nick);
inline bool findnotifynick(std::string_view nick) {
  return notifyentry(nick) != nullptr;
}
// Forgets every online state and empties the notify window; the next poll
// reports.
void setnotify();

// The poll period for the list's length: 20 to 50 seconds.
void setnpause();
// Sends the ISON lines of a poll; with report, the poll ends with a report
// even when nobody is on. A poll already out only makes the next one come
// as soon as it is answered.
void sendnotify(int report);
// The main timer's tick while connected.
void ticknotify();
// A watched nick seen on IRC (online true) or gone; answers whether it is
// watched. Nothing is announced.
bool checknotify(bool online, std::string_view nick);
// An ISON reply: one the poll waits for is taken (answers true) and not
// shown; checkison marks the nicks of any other reply online silently.
bool notifyPollReply(const ServerLine& line);
void checkison(const ServerLine& line);

// $notify(N): the N-th watched nick on IRC, in list order; N of 0 or less:
// how many are on.
std::string notifyOnline(long long n);

// [Notify] of quib.ini: read at start-up, written at shutdown.
void loadnotify();
bool savenotify();

// Back to an empty list (tests).
void resetNotify();

}  // namespace quib
