// The options dialog's pages: opening, OK in its order, Cancel.
#include "script/optionsform.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/frame.h"
#include "app/print.h"
#include "app/window.h"
#include "app/windowservices.h"
#include "app/framenumbers.h"
#include "config/listfile.h"
#include "config/lists.h"
#include "config/loadini.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "irc/capabilities.h"
#include "lists/autoop.h"
#include "lists/ignore.h"
#include "lists/urlwindow.h"
#include "script/clientstate.h"
#include "script/dragdrop.h"
#include "lists/notify.h"
#include "services/dde.h"
#include "services/fingerd.h"
#include "util/text.h"

namespace quib {

bool InOptions = false;

const char* const kOptionPageNames[kOptionPages] = {
    "IRC Switches",   "Notify List", "Control", "Double-Click", "Event Beeps", "Drag-Drop",
    "Sound Requests", "URL Catcher", "Perform", "Logging",      "Servers",     "Extras"};

const char* const kSoundEventNames[kSoundEvents] = {"Query/Chat", "Notice", "Invite", "Send",
                                                    "Disconnect"};

const std::vector<SwitchField> kSwitchFields = {
    {OptionPage::IrcSwitches, "cosu", "Connect on startup", &Options::cosu},
    {OptionPage::IrcSwitches, "rcod", "Reconnect on disconnection", &Options::rcod},
    {OptionPage::IrcSwitches, "aap", "Actions are purple", &Options::aap},
    {OptionPage::IrcSwitches, "omh", "Highlight own messages", &Options::omh},
    {OptionPage::IrcSwitches, "pom", "Prefix own messages", &Options::pom},
    {OptionPage::IrcSwitches, "iqw", "Iconify query window", &Options::iqw},
    {OptionPage::IrcSwitches, "udmw", "Dedicated query window", &Options::udmw},
    {OptionPage::IrcSwitches, "woq", "Whois on query", &Options::woq},
    {OptionPage::IrcSwitches, "ajcoi", "Auto-join channel on invite", &Options::ajcoi},
    {OptionPage::IrcSwitches, "rcwk", "Rejoin channel when kicked", &Options::rcwk},
    {OptionPage::IrcSwitches, "caok", "Cancel away on keypress", &Options::caok},
    {OptionPage::IrcSwitches, "tse", "Timestamp events", &Options::tse},
    {OptionPage::IrcSwitches, "bom", "Beep on channel message", &Options::bom},
    {OptionPage::IrcSwitches, "boqm", "Beep on query message", &Options::boqm},
    {OptionPage::IrcSwitches, "bmwb", "Beep on message while in buffer", &Options::bmwb},
    {OptionPage::IrcSwitches, "ajpf", "Alternative join/part/quit", &Options::ajpf},
    {OptionPage::IrcSwitches, "sua", "User addresses", &Options::sua},
    {OptionPage::IrcSwitches, "sqoc", "Quits in channel", &Options::sqoc},
    {OptionPage::IrcSwitches, "sjpc", "Joins/parts in channel", &Options::sjpc},
    {OptionPage::IrcSwitches, "smic", "Modes in channel", &Options::smic},
    {OptionPage::IrcSwitches, "siaw", "Invites in active window", &Options::siaw},
    {OptionPage::IrcSwitches, "sqaw", "Queries in active window", &Options::sqaw},
    {OptionPage::IrcSwitches, "snotaw", "Notices in active window", &Options::snotaw},
    {OptionPage::Notify, "notify", "Notify:", &Options::notify},
    {OptionPage::Notify, "pnoc", "Pop up notify window on connect", &Options::pnoc},
    {OptionPage::Notify, "osnnw", "Only show notifies in notify window", &Options::osnnw},
    {OptionPage::Notify, "snaw", "Show notifies in active window", &Options::snaw},
    {OptionPage::Control, "raod", "Random delay auto-op", &Options::raod},
    {OptionPage::SoundRequests, "esounds", "Accept sound requests", &Options::esounds},
    {OptionPage::SoundRequests, "insr", "Ignore if a sound is currently playing", &Options::insr},
    {OptionPage::SoundRequests, "dwse", "Warn if sound doesn't exist", &Options::dwse},
    {OptionPage::UrlCatcher, "eurl", "Enable URL catcher", &Options::eurl},
    {OptionPage::UrlCatcher, "unw", "Use a new window for each URL", &Options::unw},
    {OptionPage::UrlCatcher, "anw", "Activate browser window", &Options::anw},
    {OptionPage::UrlCatcher, "anqu", "Place ? marked URLs at top of list", &Options::anqu},
    {OptionPage::UrlCatcher, "daqu", "Delete all ? marked URLs on exit", &Options::daqu},
    {OptionPage::Perform, "highlight", "Highlight text with these words", &Options::highlight},
    {OptionPage::Perform, "bohw", "Beep on highlight", &Options::bohw},
    {OptionPage::Perform, "perform", "On connect, perform these commands", &Options::perform},
    {OptionPage::Logging, "autolc", "Channels", &Options::autolc},
    {OptionPage::Logging, "autolqc", "Private Chats", &Options::autolqc},
    {OptionPage::Servers, "fshow", "Show finger requests", &Options::fshow},
    {OptionPage::Extras, "fupdate", "Fast screen update", &Options::fupdate},
    {OptionPage::Extras, "mleb", "Multi-line editbox", &Options::mleb},
    {OptionPage::Extras, "colors", "Windows colours", &Options::colors},
    {OptionPage::Extras, "tbar", "Toolbar, with", &Options::tbar},
    {OptionPage::Extras, "ttips", "Tooltips, delay", &Options::ttips},
    {OptionPage::Extras, "ekmw", "ESCape key to minimize window", &Options::ekmw},
};

const std::array<PlacementBox, 10> kPlacementBoxes = {{
    {"smdi", "Status", &Options::smdi},
    {"qmdi", "Query/Chat", &Options::qmdi},
    {"chmdi", "Channels", &Options::chmdi},
    {"dccmdi", "Send/Get", &Options::dccmdi},
    {"fsmdi", "File Server", &Options::fsmdi},
    {"fmdi", "Finger", &Options::fmdi},
    {"llmdi", "Links List", &Options::llmdi},
    {"clmdi", "Channels List", &Options::clmdi},
    {"umdi", "URL List", &Options::umdi},
    {"nmdi", "Notify List", &Options::nmdi},
}};

namespace {

constexpr std::size_t kDdeNameMax = 50;
constexpr int kLeastScrollback = 200, kMostScrollback = 30000, kMostBeepDelay = 5000;

void (*optionsDialog)() = nullptr;
void (*placementDialog)() = nullptr;

int& sound(SoundEvent event) {
  switch (event) {
    case SoundEvent::Query: return opt.boq;
    case SoundEvent::Notice: return opt.bon;
    case SoundEvent::Invite: return opt.boi;
    case SoundEvent::Send: return opt.bos;
    case SoundEvent::Disconnect: break;
  }
  return opt.bod;
}

std::string& wave(SoundEvent event) {
  switch (event) {
    case SoundEvent::Query: return waves.query;
    case SoundEvent::Notice: return waves.notice;
    case SoundEvent::Invite: return waves.invite;
    case SoundEvent::Send: return waves.send;
    case SoundEvent::Disconnect: break;
  }
  return waves.disconnect;
}

LineList* controlList(ControlList which) {
  switch (which) {
    case ControlList::Ignore: return &szignore;
    case ControlList::AutoOp: return &szop;
    case ControlList::Protect: break;
  }
  return &szprotect;
}

int& controlActive(ControlList which) {
  switch (which) {
    case ControlList::Ignore: return opt.ignore;
    case ControlList::AutoOp: return opt.doop;
    case ControlList::Protect: break;
  }
  return opt.protect;
}

std::vector<std::string> texts(const LineList& list) {
  std::vector<std::string> out;
  for (const LineNode& node : list) out.push_back(node.text);
  return out;
}

LineList linelist(const std::vector<std::string>& lines) {
  LineList list;
  for (const std::string& line : lines) list.aline(line, false, 0);
  return list;
}

// A typed number like atol, then kept within int.
long long number(std::string_view typed) { return toNumber(typed); }
int bounded(std::string_view typed, long long least, long long most) {
  return static_cast<int>(std::clamp(number(typed), least, most));
}
constexpr long long kMostInt = 2147483647;

// A one-line text: what is kept of it ends at its first line end.
std::string oneline(std::string_view value, std::size_t max) {
  return cutTo(value.substr(0, std::min(value.find_first_of("\r\n"), value.size())), max);
}

std::string caption() {
  return textValues.aptitle.empty() ? std::string(kAppName)
                              : fmt::sprintf("%s %s", kAppName, textValues.aptitle);
}

void storenotify(const OptionsForm& form, int wasNotify) {
  if (form.notifyChanged) {
    sznotify.clear();
    for (const NotifyRow& row : form.notify)
      addnotifynick((row.whois ? "+" : "") + row.nick, row.note, row.wave);
    savenotify();
  }
  if (opt.notify != wasNotify || form.notifyChanged) {
    setnotify();
    if (opt.notify) sendnotify(1);
  }
}

void storeservers(const OptionsForm& form) {
  if (form.fingerServer && !opt.fident) {
    opt.fident = 1;
    ws().postMessage(wm::FingerdStart, 0, 0);
  } else if (!form.fingerServer && opt.fident) {
    fiwerr(0);
    opt.fident = 0;
  }
  opt.ddedelay = bounded(form.ddeDelay, 0, kMostInt);
  std::string name = oneline(form.ddeName, kDdeNameMax);
  if (name.empty()) name = "Quib";
  const bool renamed = name != szDDEName;
  if (renamed) szDDEName = name;
  if (form.dde && (!ddeServerOn || renamed)) {
    if (ddeServerOn) SetDDEServer(szDDEName, false);
    ddeServerOn = SetDDEServer(szDDEName, true);
    if (ddeServerOn) {
      Pp(statwin, fmt::sprintf("*** DDE Server is ON (%s)", szDDEName), kFeedback);
    } else {
      SetDDEServer(szDDEName, false);
      Pp(statwin, "*** DDE Server initiation failed", kFeedback);
    }
  } else if (!form.dde && ddeServerOn) {
    SetDDEServer(szDDEName, false);
    ddeServerOn = false;
    Pp(statwin, "*** DDE Server is OFF", kFeedback);
  }
}

}  // namespace

std::vector<std::string> fieldlines(std::string_view field) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= field.size()) {
    std::size_t end = field.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = field.size();
    std::string line = squeezed(cutTo(field.substr(start, end - start), kListLineMax));
    if (!line.empty()) out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

std::string squeezed(std::string_view field) {
  std::string out;
  for (char c : field) {
    if (c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> defaultdrops(DropKey key) {
  return texts(dropdefaults(key == DropKey::Shift));
}

OptionsForm openoptions() {
  InOptions = true;
  if (opt.optiontab < 0 || opt.optiontab >= kOptionPages) opt.optiontab = 0;
  OptionsForm f;
  for (const SwitchField& s : kSwitchFields) f.switches.push_back(opt.*s.member != 0);
  const Ircv3Switches ircv3 = ircv3switches();
  f.caps = ircv3.caps;
  f.saslFailure = ircv3.disconnectOnSaslFailure ? 1 : 0;
  for (const NotifyEntry& e : sznotify) f.notify.push_back({e.nick, e.note, e.wave, e.whois});
  for (int i = 0; i < 3; ++i) {
    f.control[i] = texts(*controlList(static_cast<ControlList>(i)));
    f.controlActive[i] = controlActive(static_cast<ControlList>(i)) != 0;
  }
  f.clicks = {clicks.status, clicks.query, clicks.channel, clicks.nicklist};
  f.times = fmt::sprintf("%d", opt.times);
  f.delay = fmt::sprintf("%d", opt.delay);
  for (int i = 0; i < kSoundEvents; ++i) {
    f.sounds[i] = std::clamp(sound(static_cast<SoundEvent>(i)), 0, 2);
    f.waves[i] = wave(static_cast<SoundEvent>(i));
  }
  f.drops = {texts(szddn), texts(szdds)};
  f.waveFolder = szWAVEL;
  f.sendTopic = opt.sutwa ? 1 : 0;
  f.viewOnClick = opt.uedit ? 1 : 0;
  f.browser = equalsIgnoreCase(szBrowser, "unknown") ? std::string() : szBrowser;
  f.highlightWords = textValues.highlight;
  f.perform = texts(szperform);
  f.fingerReply = textValues.finger;
  f.quitMessage = textValues.quit;
  f.logFolder = szLBF;
  f.dde = ddeServerOn;
  f.ddeName = szDDEName;
  f.ddeDelay = fmt::sprintf("%d", opt.ddedelay);
  f.fingerServer = opt.fident != 0;
  f.fingerFile = szFFile;
  f.tipDelay = fmt::sprintf("%d", opt.timdelay);
  f.separator = textValues.linesep;
  f.commandPrefix = textValues.commandchar;
  f.scrollback = fmt::sprintf("%d", opt.sbbs);
  f.title = textValues.aptitle;
  // Shown only at opening: an empty perform list is not performed, an empty
  // word list highlights nothing.
  for (std::size_t i = 0; i < kSwitchFields.size(); ++i) {
    if (kSwitchFields[i].member == &Options::perform && szperform.empty()) f.switches[i] = false;
    if (kSwitchFields[i].member == &Options::highlight && squeezed(textValues.highlight).empty())
      f.switches[i] = false;
  }
  return f;
}

bool storeoptions(OptionsForm f) {
  // Every save below goes into one write of each file.
  ProfileBatch batch;
  const int wasNotify = opt.notify, wasColors = opt.colors, wasAnqu = opt.anqu;
  for (std::size_t i = 0; i < kSwitchFields.size() && i < f.switches.size(); ++i)
    opt.*kSwitchFields[i].member = f.switches[i] ? 1 : 0;
  bool ok = saveircv3switches({f.caps, f.saslFailure == 1});

  storenotify(f, wasNotify);

  for (int i = 0; i < 3; ++i) {
    *controlList(static_cast<ControlList>(i)) = linelist(f.control[i]);
    controlActive(static_cast<ControlList>(i)) = f.controlActive[i] ? 1 : 0;
  }
  ignorelistchanged();
  oplistschanged();
  ok = saveprofilelists() && ok;

  clicks.status = oneline(f.clicks[0], kClickMax);
  clicks.query = oneline(f.clicks[1], kClickMax);
  clicks.channel = oneline(f.clicks[2], kClickMax);
  clicks.nicklist = oneline(f.clicks[3], kClickMax);
  ok = saveclicks() && ok;
  opt.times = bounded(f.times, 0, kMostInt);
  opt.delay = bounded(f.delay, 0, kMostBeepDelay);
  for (int i = 0; i < kSoundEvents; ++i) {
    sound(static_cast<SoundEvent>(i)) = std::clamp(f.sounds[i], 0, 2);
    wave(static_cast<SoundEvent>(i)) = oneline(f.waves[i], kEventWaveMax);
  }
  ok = savewaves() && ok;

  for (int key = 0; key < 2; ++key)
    if (f.drops[key].empty()) f.drops[key] = defaultdrops(static_cast<DropKey>(key));
  szddn = linelist(f.drops[0]);
  szdds = linelist(f.drops[1]);
  ok = savedragdrop() && ok;

  szWAVEL = oneline(f.waveFolder, kPathFieldMax);

  szBrowser = oneline(f.browser, kPathFieldMax);
  CheckBrowserName();
  opt.sutwa = f.sendTopic ? 1 : 0;
  opt.uedit = f.viewOnClick ? 1 : 0;
  if (opt.anqu != wasAnqu && urlwin) FillURLwindow();

  const std::string words = squeezed(oneline(f.highlightWords, kHighlightMax));
  if (words.empty()) {
    opt.highlight = 0;
    textValues.highlight.clear();
    hlt.clear();
  } else {
    textValues.highlight = toLower(words);
    setHighlightWords(textValues.highlight);
  }

  szperform = linelist(f.perform);
  if (szperform.empty()) opt.perform = 0;
  ok = savesection(szperform, "Perform", "n", 0) && ok;

  textValues.quit = oneline(f.quitMessage, kPathFieldMax);
  textValues.finger = oneline(f.fingerReply, kPathFieldMax);
  szLBF = oneline(f.logFolder, kPathFieldMax);
  szFFile = oneline(f.fingerFile, kPathFieldMax);
  if (szFFile.empty()) szFFile = szPATH + "finger.txt";
  storeservers(f);

  if (opt.colors != wasColors) {
    setcolors();
    for (const auto& rec : szch)
      if (rec->handle) ws().invalidate(rec->handle);
  }

  opt.timdelay = bounded(f.tipDelay, 1, kMostInt);
  textValues.linesep = oneline(f.separator, kSeparatorFieldMax);
  setSeparator(textValues.linesep);
  const std::string prefix = oneline(f.commandPrefix, 1);
  textValues.commandchar = prefix.empty() || prefix == " " ? "/" : prefix;
  opt.sbbs = bounded(f.scrollback, kLeastScrollback, kMostScrollback);
  textValues.aptitle = oneline(f.title, kTitleFieldMax);
  ws().setFrameCaption(caption());
  ws().showToolbar(opt.tbar != 0);

  ok = savedirs() && ok;
  ok = savetext() && ok;
  ok = saveoptions() && ok;
  InOptions = false;
  return ok;
}

void resetoptions() { InOptions = false; }

int optionpage() { return opt.optiontab; }

void setoptionpage(int page) {
  if (page >= 0 && page < kOptionPages) opt.optiontab = page;
}

bool browserunknown() { return equalsIgnoreCase(szBrowser, "unknown"); }

std::array<bool, 10> placementshown() {
  std::array<bool, 10> shown{};
  for (std::size_t i = 0; i < kPlacementBoxes.size(); ++i)
    shown[i] = opt.*kPlacementBoxes[i].member == 0;
  return shown;
}

std::vector<std::string> logfiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (toLower(name).find(".log") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return compareIgnoreCase(a, b) < 0; });
  return names;
}

std::vector<std::string> deletelogs(const std::string& folder,
                                    const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    // Only names of the folder's own files: a name never reaches elsewhere.
    std::error_code ec;
    if (name.find('/') != std::string::npos || !std::filesystem::remove(folder + name, ec))
      kept.push_back(name);
  }
  return kept;
}

void setOptionsDialogs(void (*options)(), void (*placement)()) {
  optionsDialog = options;
  placementDialog = placement;
}

void showOptionsDialog() {
  if (optionsDialog && !InOptions)
    optionsDialog();
  else
    ws().beep();
}

void showPlacementDialog() {
  if (placementDialog)
    placementDialog();
  else
    ws().beep();
}

void storeplacement(const std::array<bool, 10>& desktop) {
  for (std::size_t i = 0; i < kPlacementBoxes.size(); ++i)
    opt.*kPlacementBoxes[i].member = desktop[i] ? 0 : 1;
}

}  // namespace quib
