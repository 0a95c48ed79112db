#pragma once
// The channel dialog: one channel's topic, modes and ban list, shown from
// what the channel's record keeps and the ban list /channel asked for, and
// the lines its Apply and Unban send. Whether the fields may change follows
// the own operator status. The widgets are the front end's. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "irc/serverline.h"

namespace quib {

struct WindowRecord;

struct ChannelFields {
  std::string channel;
  std::vector<std::string> bans;  // in arrival order
  std::string topic;
  bool op = false;
  std::string status;  // the label over the settings
  bool n = false, t = false, i = false, m = false, p = false, s = false;
  bool limited = false, keyed = false;
  std::string limit, key;
  bool canApply = true, topicEditable = true, modesEditable = true;
};

// What the dialog opens with for the channel's record and ban list.
ChannelFields channelfields(WindowRecord* rec, const std::vector<std::string>& bans);
// The lines Apply sends: the topic when edited and different, then for an
// operator one mode line with every box's state.
std::vector<std::string> applylines(const WindowRecord* rec, const ChannelFields& shown,
                                    const ChannelFields& edited, bool topicEdited);
// Unban: the masks in groups of three, "MODE #c -bbb m1 m2 m3".
std::vector<std::string> unbanlines(std::string_view channel,
                                    const std::vector<std::string>& masks);

// The dialog is open.
bool InChanDialog();
// The ban-list replies: a 367 of the channel asked for is collected and a
// 368 posts the dialog's opening; each answers true when it took the line.
bool collectban(const ServerLine& line);
bool endbanlist();
// The posted opening: the dialog over the channel when its window is still
// there; afterwards the request is over.
void showchanlist();

// What the front end's dialog does: shows the fields and answers, for
// Apply or Unban, the edited fields with the selected masks to unban.
enum class ChannelAction { Cancel, Apply, Unban };
struct ChannelAnswer {
  ChannelAction action = ChannelAction::Cancel;
  ChannelFields fields;
  bool topicEdited = false;
  std::vector<std::string> unban;
};
void setChannelDialog(ChannelAnswer (*dialog)(const ChannelFields& shown));
// Acts on an answer for the channel window (a beep when it is gone).
void channelanswer(Hwnd channel, const ChannelFields& shown, const ChannelAnswer& answer);

}  // namespace quib
