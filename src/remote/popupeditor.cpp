// What the popup editor shows and stores; the dialog is the front end's.
#include <filesystem>

#include "app/windowservices.h"
#include "config/lists.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "remote/popups.h"
#include "script/editortext.h"
#include "script/tokens.h"

namespace quib {

namespace {

void (*editorDialog)() = nullptr;

}  // namespace

void setPopupEditorDialog(void (*dialog)()) { editorDialog = dialog; }

void showPopupEditor() {
  if (editorDialog)
    editorDialog();
  else
    ws().beep();
}

std::string popupeditortext(PopupKind kind) {
  return indentedtext(popuplist(kind), countbrackets);
}

void popupeditorstore(PopupKind kind, std::string_view text, bool active) {
  popuplist(kind) = editorlines(text, kPopupLineMax, kPopupLinesMax);
  popupswitch(kind) = active ? 1 : 0;
}

bool popupeditorsave() {
  const bool saved = savepopups();
  const bool options = saveoptions();
  dopopups();
  return saved && options;
}

void popupeditorcancel(const bool (&active)[4]) {
  readpopups();
  for (const PopupKind kind :
       {PopupKind::Main, PopupKind::Query, PopupKind::NickList, PopupKind::Bar})
    popupswitch(kind) = active[static_cast<int>(kind)] ? 1 : 0;
}

bool loadpopupfile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  pfile = path;
  readpopups();
  return savefiles() && savedirs();
}

bool savepopupfile(const std::string& path) {
  pfile = path;
  const bool saved = savepopups();
  return savefiles() && savedirs() && saved;
}

}  // namespace quib
