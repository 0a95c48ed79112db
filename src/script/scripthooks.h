#pragma once
// What the evaluator, its identifiers and its conditions ask of subsystems
// that are not built yet. Each hook answers "nothing there" until its owner
// arrives; the owner then replaces it with the real function and removes it
// from here.

#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "config/options.h"
#include "dcc/chat.h"  // chatPartner
#include "remote/masks.h"  // findmatch
#include "remote/users.h"  // finduserlevels
#include "lists/notify.h"
#include "lists/notifywindow.h"
#include "util/linelist.h"

namespace quib {


// Dialogs the window services do not offer yet. Chosen carries the text or
// path; Unavailable means the dialog could not be shown.
enum class DialogOutcome { Chosen, Cancelled, Unavailable };
struct DialogAnswer {
  DialogOutcome outcome = DialogOutcome::Cancelled;
  std::string text;
};

// One-line text entry: caption, prompt above a field of up to 256
// characters, OK and Cancel.
inline DialogAnswer askText(Hwnd /*parent*/, const std::string& title, const std::string& prompt,
                            const std::string& proposed) {
  if (!platform) return {DialogOutcome::Unavailable, {}};
  const auto answer = ws().askText(title, prompt, proposed);
  return answer ? DialogAnswer{DialogOutcome::Chosen, *answer} : DialogAnswer{};
}

// What a file-open dialog shows: the full dialog with folders ($dir), only
// the names of the starting folder ($file), or those names in a wide list of
// several columns ($hfile). The front end has one file dialog for all three.
enum class FileDialogStyle { Full, NamesOnly, Columns };
struct FileType {
  std::string label;    // "INI files(*.INI)"
  std::string pattern;  // "*.ini"
};

// Picks one existing file.
inline DialogAnswer openFileDialog(Hwnd /*parent*/, FileDialogStyle /*style*/,
                                   const std::string& title, const std::string& folder,
                                   const std::string& mask, const std::vector<FileType>& types) {
  if (!platform) return {DialogOutcome::Unavailable, {}};
  std::vector<std::pair<std::string, std::string>> filters;
  if (!mask.empty()) filters.emplace_back(mask, mask);
  for (const FileType& t : types) filters.emplace_back(t.label, t.pattern);
  const auto path = ws().openFileDialog(title, folder, filters);
  return path ? DialogAnswer{DialogOutcome::Chosen, *path} : DialogAnswer{};
}

// Lets the platform deliver its events while a long script runs on the main
// thread, so that Control+Break can reach breakRequested. Set by the front
// end at start-up; the tests set it to drive a break.
inline void (*pumpEvents)() = [] {};

}  // namespace quib
