#pragma once
// What the channels list shows: the match and hide texts with their word
// lists, the user range, the request that asks the server for the list, the
// criteria dialog's fields and the lock over its hide options. Kept in
// [ChannelsList] of quib.ini and the option vectors. Main thread only.

#include <string>
#include <string_view>
#include <vector>

namespace quib {

extern std::string liststr;   // match text, lower case, words separated by blanks
extern std::string xliststr;  // hide text, likewise
// The match and hide words made from them by parseck (hide words only while
// hiding is on).
extern std::vector<std::string> ckm, ckx;

void parseck();
// Keeps listmin and listmax within 0..999 with the maximum not below the minimum.
void checkminmax();
// Asks the server for its channels; some networks take the user range in
// the request itself.
void sendlistrequest();

// Whether an entry is shown under the criteria; text is the lower-cased
// channel name, followed by the topic when topics are matched too.
bool channelshown(std::string_view name, long long users, std::string_view tested);
// Whether an entry is kept in the list file: one the hide criteria drop is not.
bool channelkept(std::string_view name, long long users, std::string_view tested);
// The lower-cased text an entry is matched against.
std::string matchtextof(std::string_view name, std::string_view topic);

// [ChannelsList]: the match history, the hide text and the lock.
void loadcparms();
bool savecparms();

// The lock over the hide options: a salted PBKDF2 digest of its password.
bool cplocked();
enum class LockResult { Done, TooShort, Mismatch, Wrong };
// Locks with a password typed twice, longer than 4 characters.
LockResult lockcparms(const std::string& password, const std::string& again);
// Removes the lock when the password is the one it was made with.
LockResult unlockcparms(const std::string& password);
// An earlier release's lock in a form that can be read back is not
// honoured: it is dropped when read, and the criteria dialog asks for a new
// one. True until the dialog has asked.
bool oldLockDropped();
void forgetOldLock();

// What the criteria dialog shows and stores.
struct CriteriaFields {
  std::string match;
  std::vector<std::string> history;  // most recent first, at most 11
  bool topics = false, nosort = false;
  int min = 0, max = 999;
  bool hide = false;
  std::string hideText;
  bool alphanumeric = false;
  bool locked = false;    // the hide options cannot be changed
  bool canApply = false;  // the list file is there to filter again
};
CriteriaFields criteriafields();
// Stores every field (the hide options only while unlocked), saves them and
// rebuilds the word lists. False when the save failed.
bool storecriteria(const CriteriaFields& fields);
// The small button beside an empty match text: forgets the history.
void clearmatchhistory();

// Opens the criteria dialog ("List Channels" from the menu, else "Change
// List Parameters"); a beep until the front end has installed it.
void setCriteriaDialog(void (*dialog)(bool fromMenu));
void showCriteriaDialog(bool fromMenu);

// Start values (tests; a new program).
void resetChannelCriteria();

}  // namespace quib
