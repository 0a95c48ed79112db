#include "lists/channeldialog.h"

#include <fmt/printf.h>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "irc/nicklist.h"
#include "net/sendline.h"
#include "script/commandhandlers.h"
#include "script/commands.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kTopicMax = 345;
constexpr std::size_t kMasksPerLine = 3;

bool open = false;
ChannelAnswer (*dialog)(const ChannelFields&) = nullptr;

bool haskey(const WindowRecord* rec) {
  std::string_view modes = rec->modes;
  modes = modes.substr(0, modes.find(']'));
  const std::vector<std::string> words = blankWords(modes);
  return !words.empty() && words.front().find('k') != std::string::npos;
}

void sendall(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Sendline(line + "\n", 0);
}

}  // namespace

ChannelFields channelfields(WindowRecord* rec, const std::vector<std::string>& bans) {
  ChannelFields f;
  f.channel = rec->name;
  f.bans = bans;
  f.topic = rec->topic;
  f.op = user(currentnick(), rec, kNickStatus) == kStatusOp;
  f.status = f.op ? "You are a Channel Operator and can change these settings"
                  : "You are not a Channel Operator and can only change the topic";
  f.modesEditable = f.op;
  std::string_view modes = rec->modes;
  modes = modes.substr(0, modes.find(']'));
  if (modes.starts_with('[')) modes.remove_prefix(1);
  std::vector<std::string> words = blankWords(modes);
  const std::string letters = words.empty() ? "" : words.front();
  // Servers list the key last and the limit before it.
  if (letters.find('k') != std::string::npos && words.size() > 1) {
    f.keyed = true;
    f.key = words.back();
    words.pop_back();
  }
  if (letters.find('l') != std::string::npos && words.size() > 1) {
    f.limited = true;
    f.limit = words.back();
  }
  auto has = [&](char c) { return letters.find(c) != std::string::npos; };
  f.n = has('n');
  f.t = has('t');
  f.i = has('i');
  f.m = has('m');
  f.p = has('p');
  f.s = has('s');
  if (f.t && !f.op) {
    f.canApply = false;
    f.topicEditable = false;
    f.status = "You are not a Channel Operator and cannot change these settings";
  }
  return f;
}

std::vector<std::string> applylines(const WindowRecord* rec, const ChannelFields& shown,
                                    const ChannelFields& edited, bool topicEdited) {
  std::vector<std::string> lines;
  if (topicEdited && edited.topic != rec->topic)
    lines.push_back(fmt::sprintf("TOPIC %s :%s", rec->name, cutTo(edited.topic, kTopicMax)));
  if (!shown.op) return lines;
  std::string plus = "+", minus = "-";
  std::vector<std::string> params;
  const std::pair<char, bool> boxes[] = {{'n', edited.n}, {'t', edited.t}, {'i', edited.i},
                                         {'m', edited.m}, {'p', edited.p}, {'s', edited.s}};
  for (const auto& [letter, ticked] : boxes) (ticked ? plus : minus) += letter;
  if (edited.limited) {
    const long long limit = toNumber(edited.limit);
    if (limit > 0) {
      plus += 'l';
      params.push_back(fmt::format("{}", limit));
    }
  } else {
    minus += 'l';
  }
  const bool keyNow = haskey(rec);
  if (edited.keyed && !keyNow && !edited.key.empty()) {
    plus += 'k';
    params.push_back(edited.key);
  } else if (!edited.keyed && keyNow && !edited.key.empty()) {
    minus += 'k';
    params.push_back(edited.key);
  }
  std::string joined;
  for (const std::string& p : params) joined += (joined.empty() ? "" : " ") + p;
  lines.push_back(fmt::sprintf("MODE %s %s%s %s", rec->name, plus, minus, joined));
  return lines;
}

std::vector<std::string> unbanlines(std::string_view channel,
                                    const std::vector<std::string>& masks) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < masks.size(); at += kMasksPerLine) {
    const std::size_t end = std::min(at + kMasksPerLine, masks.size());
    std::string letters, list;
    for (std::size_t i = at; i < end; ++i) {
      letters += 'b';
      list += ' ' + masks[i];
    }
    lines.push_back(fmt::sprintf("MODE %s -%s%s", channel, letters, list));
  }
  return lines;
}

bool InChanDialog() {
  return open;
}

bool collectban(const ServerLine& line) {
  if (chantimer <= 0 || open) return false;
  const WindowRecord* rec = findhwnd(chbl);
  const std::string& mask = line.tk[4];
  if (!rec || !equalsIgnoreCase(line.tk[3], rec->name) || mask.empty()) return false;
  szbl.aline(mask, false, 0);
  return true;
}

bool endbanlist() {
  if (chantimer <= 0 || open || !findhwnd(chbl)) return false;
  ws().postMessage(wm::ChannelDialog, 0, 0);
  return true;
}

void showchanlist() {
  WindowRecord* rec = findhwnd(chbl);
  if (rec && rec->kind == WindowKind::Channel && dialog && !open) {
    std::vector<std::string> bans;
    for (const LineNode& n : szbl) bans.push_back(n.text);
    szbl.freelines();
    const Hwnd channel = chbl;
    const ChannelFields shown = channelfields(rec, bans);
    open = true;
    chantimer = 0;
    const ChannelAnswer answer = dialog(shown);
    open = false;
    channelanswer(channel, shown, answer);
  } else if (chbl && !rec) {
    Print(statwin, "*** Error retrieving channel information", kError);
  }
  szbl.freelines();
  chbl = 0;
  chantimer = 0;
}

void setChannelDialog(ChannelAnswer (*d)(const ChannelFields&)) {
  dialog = d;
}

void channelanswer(Hwnd channel, const ChannelFields& shown, const ChannelAnswer& answer) {
  if (answer.action == ChannelAction::Cancel) return;
  WindowRecord* rec = findhwnd(channel);
  if (!rec || rec->kind != WindowKind::Channel || rec->name != shown.channel) return ws().beep();
  if (answer.action == ChannelAction::Unban) {
    if (shown.bans.empty()) return ws().beep();
    sendall(unbanlines(rec->name, answer.unban));
  }
  sendall(applylines(rec, shown, answer.fields, answer.topicEdited));
}

}  // namespace quib
