#pragma once
// The nick list of a channel window: nicks by the rank of their highest
// prefix mode (ops before voiced nicks before the rest, with the server's
// other prefixes at their ranks), each rank sorted ignoring case; names equal
// ignoring case are one nick.
// The window's nick list box shows the same order. Channels hold tens of
// thousands of nicks, so every operation here finds its nick and its place
// through an index kept beside the window record, never by walking the list.
// Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window.h"
#include "app/windowservices.h"

namespace quib {

// Nick status in a channel (the value of its nick list node).
inline constexpr int kStatusNormal = 1;
inline constexpr int kStatusVoice = 2;
inline constexpr int kStatusOp = 3;
// A request for normal status that leaves an op alone.
inline constexpr int kStatusNormalUnlessOp = 4;

// Nicks this long or longer are never listed.
inline constexpr std::size_t kMaxListedNick = 100;

// Operations of user().
inline constexpr int kNickRemove = 0;
inline constexpr int kNickSet = 1;
inline constexpr int kNickStatus = 2;

// kNickStatus: the nick's status, 0 when absent. kNickRemove: removes it and
// answers its old status. kNickSet: gives it the status (see nicklist.cpp)
// and answers the status asked for or the new one.
int user(std::string_view nick, WindowRecord* rec, int operation, int status = 0);

// Lists the nick with exactly these prefix modes (a names reply entry).
void setNickModes(std::string_view nick, WindowRecord* rec, std::string_view modes);
// Gives a listed nick a prefix mode or takes it away; false when not listed.
bool changeNickMode(std::string_view nick, WindowRecord* rec, char mode, bool on);
// The prefix modes of a listed nick, highest first.
std::optional<std::string> nickModes(std::string_view nick, WindowRecord* rec);

// Whether the nick is on any channel window.
bool onchannel(std::string_view nick);

// The channel window of that name, or null.
WindowRecord* channelWindow(std::string_view name);

// Empties the channel's nick list and its list box (a fresh names reply).
void clearnicks(WindowRecord* rec);

// While a names reply comes in, its new nicks are only collected, and its
// list box is held; letting go orders them all at once and hands the box the
// whole list. Whatever needs the order before then has it ordered first.
void holdNicks(WindowRecord* rec, bool held);

// A channel's nick as the rest of the program reads it: as spelt, and its
// status.
struct ChannelNick {
  const std::string& nick;
  int status;
};

struct NickIndex;

// A channel's nicks in list order, for reading. Good until the list changes.
class ChannelNicks {
 public:
  class iterator {
   public:
    ChannelNick operator*() const;
    iterator& operator++();
    bool operator==(const iterator&) const = default;

   private:
    friend class ChannelNicks;
    iterator(const NickIndex* index, std::size_t run, std::size_t offset)
        : index_(index), run_(run), offset_(offset) {}
    const NickIndex* index_;
    std::size_t run_;
    std::size_t offset_;
  };

  explicit ChannelNicks(const NickIndex* index) : index_(index) {}
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  iterator begin() const;
  iterator end() const;
  // index is below size().
  ChannelNick operator[](std::size_t index) const;

 private:
  const NickIndex* index_;  // null: no nicks
};

// The channel's nicks (none for a null record).
ChannelNicks channelNicks(const WindowRecord* rec);

// Drops what is kept beside the record; called when the window closes.
void dropNickIndex(const WindowRecord* rec);
void resetNickLists();

// The list box text of a nick with a status: "@nick", "+nick" or "nick"
// under the server's prefixes.
std::string nickDisplay(std::string_view nick, int status);

// What a list box that draws from the logic shows: how many rows it has (a
// names reply's nicks only once it is let go) and the text of a row, empty
// past the end.
std::size_t nickListRows(const WindowRecord* rec);
std::string nickListEntry(const WindowRecord* rec, int index);
// The selected nicks of a channel window as spelt, in list order.
std::vector<std::string> selectednicks(const WindowRecord& rec);

}  // namespace quib
