// Identifiers that ask the user: $? for a value, $file, $hfile and $dir for
// an existing file. A remote handler has no user to ask, so there they stop
// the command.
#include <fmt/printf.h>

#include "app/print.h"
#include "app/window.h"
#include "config/settings.h"
#include "script/identifiers.h"
#include "script/scripthooks.h"
#include "util/channelname.h"
#include "util/text.h"

namespace quib {

namespace {

bool fileDialogOpen = false;

bool channelprefix(char c) {
  return c == '#' || c == '&' || c == '+';
}

// A text that may be quoted: after a double quote it runs over the
// following words, joined by one blank each, up to the next double quote,
// and the words it takes leave the command. Without a quote the text is
// start itself. False when the quote never closes.
bool quoted(IdentifierCall& call, std::string_view start, std::string& out) {
  const std::size_t quote = start.find('"');
  if (quote == std::string_view::npos) {
    out.assign(start);
    return true;
  }
  std::string_view part = start.substr(quote + 1);
  out.clear();
  for (;;) {
    const std::size_t close = part.find('"');
    out += part.substr(0, close);
    if (close != std::string_view::npos) return true;
    const auto next = std::next(call.at);
    if (next == call.limit) return false;
    out += ' ';
    const std::string word = next->empty ? std::string() : std::move(next->text);
    call.tokens.erase(next);
    const std::size_t end = word.find('"');
    out += std::string_view(word).substr(0, end);
    if (end != std::string::npos) return true;
    part = {};
  }
}

std::string withprefix(char prefix, std::string value) {
  if (prefix && !channelType(value)) value.insert(value.begin(), prefix);
  return value;
}

const std::vector<FileType>& filetypes() {
  static const std::vector<FileType> types = {
      {"All files(*.*)", "*"},       {"INI files(*.INI)", "*.ini"}, {"ZIP files(*.ZIP)", "*.zip"},
      {"TXT files(*.TXT)", "*.txt"}, {"DOC files(*.DOC)", "*.doc"}, {"WAV files(*.WAV)", "*.wav"},
      {"GIF files(*.GIF)", "*.gif"}, {"JPG files(*.JPG)", "*.jpg"},
  };
  return types;
}

// The file dialogs: an optional quoted title after "=", then the starting
// path (a folder and a file name or mask).
int filedialog(IdentifierCall& call, const char* name, FileDialogStyle style) {
  if (call.inv.mode == Mode::Remote) return Stop;
  std::string title = "Quib Select file";
  const bool titled = !call.rest.empty() && call.rest[0] == '=';
  if (titled && !quoted(call, call.rest.substr(1), title)) return Stop;
  std::string path;
  const auto word = std::next(call.at);
  if (word == call.limit) {
    if (!titled) {
      report(call.inv, fmt::sprintf("* $%s: insufficient parameters", name), kFeedback);
      return Stop;
    }
    path = szPATH + "*";
  } else if (word->text.find('"') != std::string::npos) {
    const std::string start = std::move(word->text);
    call.tokens.erase(word);
    if (!quoted(call, start, path)) return Stop;
  } else {
    if (word->state == TokenState::Pending &&
        !evaluatetoken(call.inv, call.tokens, word, call.limit))
      return Stop;
    if (!word->empty) path = word->text;
    call.tokens.erase(word);
  }
  if (title.empty() || path.empty()) return Continue;
  if (fileDialogOpen) {
    ws().beep();
    return Continue;
  }
  const std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? szPATH : path.substr(0, slash + 1);
  std::string mask = slash == std::string::npos ? path : path.substr(slash + 1);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (mask.empty() || mask == "*.*") mask = "*";
  fileDialogOpen = true;
  const DialogAnswer answer =
      openFileDialog(call.inv.window, style, title, folder, mask, filetypes());
  fileDialogOpen = false;
  if (answer.outcome == DialogOutcome::Chosen) call.value = answer.text;
  return Continue;
}

}  // namespace

// $? asks for a value: '$?="prompt"' with a prompt of its own, "$?#" the
// window's channel, "$?1" parameter 1, each asked for when not at hand.
int doquestionid(IdentifierCall& call) {
  Invocation& inv = call.inv;
  std::string prompt = "Enter required &parameters:";
  const std::string_view rest = call.rest;
  bool ask = true;
  std::string value;
  if (!rest.empty() && rest[0] == '=') {
    if (!quoted(call, rest.substr(1), prompt)) return Stop;
  } else if (!rest.empty() && channelprefix(rest[0])) {
    const WindowRecord* rec = findhwnd(inv.window);
    if (rec && rec->kind == WindowKind::Channel) {
      value = rec->name;
      ask = false;
    } else {
      prompt = "Enter channel name:";
    }
  } else if (startsdigit(rest)) {
    if (const std::string_view* param = parameter(inv, toNumber(rest))) {
      value.assign(*param);
      ask = false;
    }
  }
  if (ask) {
    if (inv.mode == Mode::Remote) return Stop;
    const DialogAnswer answer = askText(inv.window, "Quib Alias Parameter Entry", prompt, "");
    if (answer.outcome == DialogOutcome::Unavailable) return Stop;
    if (answer.outcome == DialogOutcome::Chosen) value = answer.text;
  }
  inv.answer = withprefix(call.prefix, std::move(value));
  call.value = inv.answer;
  return Continue;
}

int dofileid(IdentifierCall& call) {
  return filedialog(call, "file", FileDialogStyle::NamesOnly);
}

int dohfileid(IdentifierCall& call) {
  return filedialog(call, "hfile", FileDialogStyle::Columns);
}

int dodirid(IdentifierCall& call) {
  return filedialog(call, "dir", FileDialogStyle::Full);
}

}  // namespace quib
