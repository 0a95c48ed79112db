// What the user does to the remote definitions: the switches (/remote,
// /events, /commands), the groups (/enable, /disable, /groups) and the
// remote editor's work on the lists.
#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <new>

#include "app/print.h"
#include "app/toolbar.h"
#include "config/options.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "remote/definitioncheck.h"
#include "remote/definitions.h"
#include "script/commandhandlers.h"
#include "script/editortext.h"
#include "script/tokens.h"
#include "util/text.h"

namespace quib {

namespace {

// What the user list and the list files keep of a line.
constexpr std::size_t kRemoteLineMax = 650;
constexpr long long kLowestLevel = 1;
constexpr long long kHighestLevel = 999;

void (*editorDialog)() = nullptr;

// "on" switches on, any other word off; no word leaves the switch alone.
void setswitch(int& flag, const CommandCall& call) {
  if (!call.word(1).empty()) flag = equalsIgnoreCase(call.word(1), "on") ? 1 : 0;
}

void tell(const CommandCall& call, std::string_view message) {
  if (call.show) Pp(here(call), message, kFeedback);
}

struct ListPlace {
  LineList* list;
  std::string* file;
  const char* noun;  // for the dialog titles
};

ListPlace place(RemoteList which) {
  switch (which) {
    case RemoteList::Users:
      return {&szfr, &ufile, "Users"};
    case RemoteList::Variables:
      return {&szvars, &vfile, "Variables"};
    case RemoteList::Commands:
      return {&szcoms, &cfile, "Commands"};
    case RemoteList::Raw:
      return {&szraw, &rfile, "Raw"};
    default:
      return {&szevs, &efile, "Events"};
  }
}

constexpr std::pair<EventKind, const char*> kSections[] = {
    {EventKind::Ctcp, "Commands"}, {EventKind::Event, "Events"}, {EventKind::Raw, "Raw"}};

}  // namespace

int doremotecommand(CommandCall& call) {
  if (!call.word(1).empty()) {
    const int on = equalsIgnoreCase(call.word(1), "on") ? 1 : 0;
    opt.lfc = opt.lfe = opt.lfr = on;
    SetRemote(true);
  }
  std::string parts;
  for (const auto& [on, name] :
       {std::pair{opt.lfc, "Commands"}, std::pair{opt.lfe, "Events"}, std::pair{opt.lfr, "Raw"}}) {
    if (!on) continue;
    if (!parts.empty()) parts += ',';
    parts += name;
  }
  tell(call, parts.empty() ? std::string("*** Remote is OFF")
                           : fmt::sprintf("*** Remote is ON (%s)", parts));
  return 1;
}

int doeventscommand(CommandCall& call) {
  setswitch(opt.lfe, call);
  SetRemote(true);
  tell(call, opt.lfe ? "*** Events are ON" : "*** Events are OFF");
  return 1;
}

int docommandscommand(CommandCall& call) {
  setswitch(opt.lfc, call);
  SetRemote(true);
  tell(call, opt.lfc ? "*** Commands are ON" : "*** Commands are OFF");
  return 1;
}

int doenablecommand(CommandCall& call) {
  const bool enable = equalsIgnoreCase(call.word(0), "enable");
  int changed = 0;
  try {
    for (std::size_t i = 1; i < call.words.size(); ++i) changed += setgroup(call.word(i), enable);
  } catch (const std::bad_alloc&) {
    ws().messageBox("Quib32", "Memory Allocation Error!");
    return 0;
  }
  tell(call, changed == 0 ? "*** No matching groups found"
             : enable     ? "*** Groups enabled"
                          : "*** Groups disabled");
  return 1;
}

int dogroupscommand(CommandCall& call) {
  const bool enabled = equalsIgnoreCase(call.word(1), "-e");
  const bool disabled = equalsIgnoreCase(call.word(1), "-d");
  const char* heading = enabled ? "* Enabled %s:" : disabled ? "* Disabled %s:" : "* In %s:";
  PrintSP(statwin, kFeedback);
  for (const auto& [kind, section] : kSections) {
    Print(statwin, fmt::sprintf(heading, section), kFeedback);
    int listed = 0;
    for (const std::string& header : groupheaders(kind)) {
      std::string line = toLower(skipblanks(header));
      const std::size_t blank = line.find(' ');
      const std::string_view state =
          blank == std::string::npos ? std::string_view()
                                     : skipblanks(std::string_view(line).substr(blank));
      const bool isstart = state.starts_with("start");
      if ((enabled && !isstart) || (disabled && isstart)) continue;
      if ((enabled || disabled) && blank != std::string::npos) line.resize(blank);
      Print(statwin, " " + line, kInfo);
      ++listed;
    }
    if (listed == 0) Print(statwin, " [none]", kInfo);
  }
  PrintSP(statwin, kFeedback);
  return 1;
}

void setRemoteEditorDialog(void (*dialog)()) {
  editorDialog = dialog;
}

void showRemoteEditor() {
  if (remoteChanged) saveremote(RemoteList::All);
  if (editorDialog)
    editorDialog();
  else
    ws().beep();
}

std::string remoteeditortext(RemoteList which) {
  return indentedtext(*place(which).list, countbrackets);
}

bool remoteeditorstore(RemoteList which, std::string_view field) {
  try {
    *place(which).list = editorlines(field, kRemoteLineMax);
  } catch (const std::bad_alloc&) {
    opt.lfc = opt.lfe = opt.lfr = 0;
    ws().messageBox("Quib32", "Remote memory allocation error!");
    return false;
  }
  remoteChanged = true;
  return true;
}

bool remoteeditorsave() {
  SetRemote(true);
  const bool lists = saveremote(RemoteList::All);
  return saveoptions() && lists;
}

RemoteSwitches remoteswitches() {
  return {opt.lfc, opt.lfe, opt.lfr, opt.rdl, opt.mil};
}

void remoteeditorcancel(const RemoteSwitches& before) {
  readremote(RemoteList::All);
  remoteChanged = false;
  opt.lfc = before.lfc;
  opt.lfe = before.lfe;
  opt.lfr = before.lfr;
  opt.rdl = before.rdl;
  SetRemote(true);
  setinternaladdresslist(before.mil != 0);
}

int* remotelistswitch(RemoteList which) {
  switch (which) {
    case RemoteList::Commands:
      return &opt.lfc;
    case RemoteList::Events:
      return &opt.lfe;
    case RemoteList::Raw:
      return &opt.lfr;
    default:
      return nullptr;
  }
}

void setremotedefaultlevel(long long level) {
  opt.rdl = static_cast<int>(std::clamp(level, kLowestLevel, kHighestLevel));
}

void setinternaladdresslist(bool on) {
  if (opt.mil && !on) freeadl();
  opt.mil = on ? 1 : 0;
}

const std::string& remotelistfile(RemoteList which) {
  return *place(which).file;
}

std::string remoteloadtitle(RemoteList which) {
  return fmt::sprintf("Quib Load %s from...", place(which).noun);
}

std::string remotesavetitle(RemoteList which) {
  return fmt::sprintf("Quib Save %s to...", place(which).noun);
}

bool loadremotefile(RemoteList which, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  *place(which).file = path;
  readremote(which);
  reportdefinitionfaults(which);
  return savefiles() && savedirs();
}

bool saveremotefile(RemoteList which, const std::string& path) {
  *place(which).file = path;
  const bool saved = saveremote(which);
  return savefiles() && savedirs() && saved;
}

}  // namespace quib
