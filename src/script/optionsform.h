#pragma once
// What the options dialog "Quib Options" shows on its twelve pages and what
// OK stores, in its order, within each field's limits. The dialog works on
// an OptionsForm of its own, so Cancel only has to drop it: nothing is
// stored or saved until OK. The dialog itself belongs to the front end,
// which installs it at start-up. Main thread only.

#include <array>
#include <string>
#include <string_view>
#include <vector>


namespace quib {

struct Options;  // config/options.h

inline constexpr int kOptionPages = 12;
enum class OptionPage {
  IrcSwitches = 0,
  Notify,
  Control,
  DoubleClick,
  EventBeeps,
  DragDrop,
  SoundRequests,
  UrlCatcher,
  Perform,
  Logging,
  Servers,
  Extras
};
extern const char* const kOptionPageNames[kOptionPages];

// A tick box that edits one option switch as it stands.
struct SwitchField {
  OptionPage page;
  const char* name;   // the box's name in the dialog
  const char* label;  // its text
  int Options::*member;
};
extern const std::vector<SwitchField> kSwitchFields;

// The sub-lists of the Control, Event Beeps and Drag-Drop pages.
enum class ControlList { Ignore = 0, AutoOp = 1, Protect = 2 };
enum class SoundEvent { Query = 0, Notice = 1, Invite = 2, Send = 3, Disconnect = 4 };
enum class DropKey { None = 0, Shift = 1 };
inline constexpr int kSoundEvents = 5;
extern const char* const kSoundEventNames[kSoundEvents];  // "Query/Chat", ...

struct NotifyRow {
  std::string nick, note, wave;
  bool whois = false;
};

// Field limits (characters kept).
inline constexpr std::size_t kClickMax = 246, kEventWaveMax = 350, kPathFieldMax = 255,
                             kHighlightMax = 699, kTitleFieldMax = 200, kSeparatorFieldMax = 29,
                             kListLineMax = 699;

struct OptionsForm {
  std::vector<bool> switches;  // by kSwitchFields
  // IRC Switches: [IRCv3] caps and saslfailure
  bool caps = false;
  int saslFailure = 0;  // 0 go on without the login, 1 disconnect
  // Notify List
  std::vector<NotifyRow> notify;
  bool notifyChanged = false;
  // Control
  std::array<std::vector<std::string>, 3> control;  // by ControlList
  std::array<bool, 3> controlActive{};
  // Double-Click: status, query, channel, nick list
  std::array<std::string, 4> clicks;
  // Event Beeps; numbers are as typed
  std::string times, delay;
  std::array<int, kSoundEvents> sounds{};  // 0 nothing, 1 event beep, 2 play wave
  std::array<std::string, kSoundEvents> waves;
  // Drag-Drop
  std::array<std::vector<std::string>, 2> drops;  // by DropKey
  // Sound Requests
  std::string waveFolder;
  // URL Catcher
  int sendTopic = 0;   // sutwa
  int viewOnClick = 0;  // uedit
  std::string browser;
  // Perform
  std::string highlightWords;
  std::vector<std::string> perform;
  std::string fingerReply, quitMessage;
  // Logging
  std::string logFolder;
  // Servers
  bool dde = false;
  std::string ddeName, ddeDelay;
  bool fingerServer = false;
  std::string fingerFile;
  // Extras
  std::string tipDelay, separator, commandPrefix, scrollback, title;
};

// The open options dialog; while set, timed ignores wait (OK replaces the
// ignore list with the page's copy).
extern bool InOptions;

// Opening: InOptions set, optiontab settled to a page, every field from its
// setting.
OptionsForm openoptions();
// The page shown (optiontab), which the dialog opens on and saves.
int optionpage();
void setoptionpage(int page);
// The browser setting is "unknown" after a failed start: the dialog then
// opens with the browser field to fill.
bool browserunknown();
// OK: stores every page in order and saves the settings once; InOptions
// cleared. False when a save failed.
bool storeoptions(OptionsForm form);
// Cancel: nothing is stored; InOptions cleared.
void resetoptions();

// A multi-line field as a list: each line cut to 699 characters, trimmed,
// runs of blanks squeezed to one, empty lines dropped.
std::vector<std::string> fieldlines(std::string_view field);
// A notify nickname as Add takes it: trimmed and blank-squeezed.
std::string squeezed(std::string_view field);
// The default drop rules a list gets back whenever it is left empty.
std::vector<std::string> defaultdrops(DropKey key);

// The log files in a folder (names containing ".log", case ignored), sorted.
std::vector<std::string> logfiles(const std::string& folder);
// Deletes each named file of the folder; answers the names that could not
// be deleted.
std::vector<std::string> deletelogs(const std::string& folder,
                                    const std::vector<std::string>& names);

// Opens the options dialog on optiontab, and the window placement dialog (a
// beep until the front end has installed them).
void setOptionsDialogs(void (*options)(), void (*placement)());
void showOptionsDialog();
void showPlacementDialog();

// The window placement dialog "Quib Windows": a box per kind, ticked when
// that kind opens as a desktop window, in the dialog's order.
struct PlacementBox {
  const char* name;
  const char* label;
  int Options::*member;
};
extern const std::array<PlacementBox, 10> kPlacementBoxes;
// The boxes as the dialog opens: ticked for kinds that open on the desktop.
std::array<bool, 10> placementshown();
// OK: each setting the negation of its box; written with the option vectors
// at the next save.
void storeplacement(const std::array<bool, 10>& desktop);

}  // namespace quib
