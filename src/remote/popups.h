#pragma once
// The user's popup menus, defined as text in the popups file: [mPopup] for
// the status and channel windows, [qPopup] for query and chat windows (and
// the notify window), [lPopup] for a channel's nick list and [bPopup] as a
// menu of its own in the frame's menu bar. A definition line is
//
//   name:commands       an item running a command line
//   name{ ...           an item running the block up to its matching "}"
//   -                   a separator
//   title               a submenu title when the next line has more dots
//
// with one leading dot per level of nesting. Every line of a list has an
// index from 0, comments and skipped lines included, and an item's command
// number is its menu's base plus its index. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "util/linelist.h"

namespace quib {

enum class PopupKind { Main = 0, Query = 1, NickList = 2, Bar = 3 };

// The first command number of each menu; each menu keeps 600 numbers.
inline constexpr int kPopupBase[] = {1224, 1824, 2424, 3024};
inline constexpr std::size_t kPopupLinesMax = 600;
// A definition line is cut here, as the list file cuts its entries.
inline constexpr std::size_t kPopupLineMax = 650;

LineList& popuplist(PopupKind kind);
// The menu's switch in the options (mp, qp, lp, bp): 1 when it is on.
int& popupswitch(PopupKind kind);
bool popupactive(PopupKind kind);

// The menu a list builds: items numbered from base; lines from first on
// (the bar menu's title line is not an item), at most kPopupLinesMax of
// them. Empty submenus are dropped.
std::vector<MenuItem> newpop(const LineList& list, int base, std::size_t first = 0);

// The bar menu's title and the index its items start at: a first line
// without ":" followed by a line that does not begin with a dot is the
// title; otherwise "Other" and every line. Fewer than two lines: no menu.
struct BarMenu {
  std::string title;
  std::size_t first = 0;
  std::vector<MenuItem> items;
};
BarMenu barmenu(const LineList& list);

// Builds the main, query and nick-list menus of the lists whose menus are
// on, then the menu-bar menu (dobarmenu).
void dopopups();
void dobarmenu();
// The menu built for a kind; empty when its switch is off.
const std::vector<MenuItem>& builtpopup(PopupKind kind);

// Runs the item of the list whose number was chosen in the window, with
// the nicks its menu is about as $1, $2 ...; false (and a beep) when its line
// has no command or the nick it needs is missing.
bool PerformPopupAlias(Hwnd window, PopupKind kind, int item);
// Any popup number chosen in the window; false when it is none of them.
bool ProcessPopupMenu(Hwnd window, int item);

// A right click in a status, channel, query or chat window opens the menu
// for it, the finger window its own fixed menu; any other window, or no
// menu, beeps. (The notify window puts the query menu in front of its own
// items.)
void popupRightClick(Hwnd window, bool onNickList);

// The popup editor (menu command 108), over the four lists.
void showPopupEditor();
void setPopupEditorDialog(void (*dialog)());
// The text the editor shows for a list: its lines indented by two blanks
// per open block.
std::string popupeditortext(PopupKind kind);
// Stores the editor's text as the list (its non-blank lines, at most
// kPopupLinesMax, each cut to kPopupLineMax) with its switch.
void popupeditorstore(PopupKind kind, std::string_view text, bool active);
// OK: saves the popups file and the options and builds the menus again.
bool popupeditorsave();
// Cancel: the lists are read again from the popups file and the switches
// are those the editor opened with.
void popupeditorcancel(const bool (&active)[4]);
// Load: the file becomes the popups file and the four lists are read from
// it. Save To: it becomes the popups file and the lists are saved there.
// Both store the file names. False when the file cannot be read or written.
bool loadpopupfile(const std::string& path);
bool savepopupfile(const std::string& path);

}  // namespace quib
