// The alias list: lookup, the alias command and the editor's side of it.
#include "script/aliases.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>

#include "app/print.h"
#include "app/window.h"
#include "config/listfile.h"
#include "config/lists.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "script/commandhandlers.h"
#include "script/editortext.h"
#include "script/invocation.h"
#include "script/tokens.h"
#include "util/text.h"

namespace quib {

namespace {

void (*editorDialog)() = nullptr;

// ";" first, or the word "rem".
bool isComment(std::string_view line) {
  line = skipblanks(line);
  if (line.empty()) return false;
  if (line[0] == ';') return true;
  return line.size() >= 3 && equalsIgnoreCase(line.substr(0, 3), "rem") &&
         (line.size() == 3 || line[3] == ' ');
}

// The change of brace depth a line makes. A brace counts as a word of its
// own: "{" after a blank or ":" (or first) and before a blank, "}" between
// blanks (or first); a brace that ends the line always counts. Braces inside
// words ("a{b", "{x") do not.
int braces(std::string_view line) {
  if (isComment(line)) return 0;
  int depth = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c != '{' && c != '}') continue;
    const bool last = i + 1 == line.size();
    const bool blankAfter = !last && line[i + 1] == ' ';
    const char before = i == 0 ? ' ' : line[i - 1];
    const bool opens = before == ' ' || (c == '{' && before == ':');
    if (last || (blankAfter && opens)) depth += c == '{' ? 1 : -1;
  }
  return depth;
}

// An alias line cut into its name and its body.
struct Definition {
  std::string_view name;
  std::string_view body;
};

// The name and body of a line that can define an alias: not empty, not a
// comment, not a lone "/", and with a blank after the name.
std::optional<Definition> definition(std::string_view raw) {
  std::string_view line = skipblanks(raw);
  if (line.empty() || line == "/" || isComment(line)) return std::nullopt;
  if (line[0] == '/') line.remove_prefix(1);
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  return Definition{line.substr(0, blank), skipblanks(line.substr(blank))};
}

bool opensGroup(std::string_view body) {
  return !body.empty() && body[0] == '{' && (body.size() == 1 || body[1] == ' ');
}

// The line defining the alias name, walking the list as findalias does: the
// lines of a multi-line body are skipped by their brace depth.
LineList::iterator findline(std::string_view name) {
  int depth = 0;
  for (auto node = szals.begin(); node != szals.end(); ++node) {
    const std::string_view line = skipblanks(node->text);
    if (line.empty() || line == "/" || isComment(line)) continue;
    if (depth > 0) {
      // A stray closing brace must not make the next bodies look like aliases.
      depth = std::max(0, depth + braces(line));
      continue;
    }
    const std::optional<Definition> d = definition(line);
    if (!d) continue;
    if (equalsIgnoreCase(d->name, name)) return node;
    if (!d->body.empty() && d->body[0] == '{') depth = std::max(0, braces(d->body));
  }
  return szals.end();
}

AliasLine aliasAt(LineList::iterator node) {
  const Definition d = *definition(node->text);
  AliasLine alias{std::string(d.name), std::string(d.body), {}};
  if (!alias.group()) return alias;
  int depth = braces(d.body);
  for (auto next = std::next(node); depth > 0 && next != szals.end(); ++next) {
    alias.following.aline(next->text, false, 0);
    depth += braces(skipblanks(next->text));
  }
  return alias;
}

std::optional<AliasLine> found(LineList::iterator node) {
  if (node == szals.end()) return std::nullopt;
  return aliasAt(node);
}

// The stored font of the editor: face and size as written.
std::pair<std::string, int> storedfont() {
  const std::string value = getProfile("Fonts", "faliases", "MS Sans Serif,8", 700, szINI);
  const std::size_t comma = value.find(',');
  std::string face = value.substr(0, comma);
  if (face.empty()) face = "MS Sans Serif";
  long long size = comma == std::string::npos ? 0 : toNumber(value.substr(comma + 1));
  if (size <= 0 || size > 100000) size = 8;
  return {face, static_cast<int>(size)};
}

}  // namespace

bool AliasLine::group() const { return opensGroup(body); }

LineList AliasLine::lines() const {
  LineList run;
  if (!group()) {
    if (!body.empty()) run.aline(body, false, 0);
    return run;
  }
  const std::string_view first = skipblanks(std::string_view(body).substr(1));
  if (!first.empty()) run.aline(first, false, 0);
  for (const LineNode& line : following) run.aline(line.text, false, 0);
  return run;
}

bool AliasLine::sameAs(const AliasLine* other) const {
  return other && equalsIgnoreCase(name, other->name);
}

std::optional<AliasLine> findalias(std::string_view command) {
  const std::string_view word = command.substr(0, command.find(' '));
  if (word.empty()) return std::nullopt;
  return found(findline(word));
}

std::optional<AliasLine> findfunkyalias(std::string_view key) {
  const std::string_view name = key.substr(0, key.find(' '));
  if (name.empty()) return std::nullopt;
  return found(findline(name));
}

int aliascommand(CommandCall& call, bool typed) {
  const bool tell = typed && call.show;
  const Hwnd where = here(call);
  auto say = [&](std::string_view message) {
    if (tell) Pp(where, message, kFeedback);
  };
  if (call.words.size() < 2) {
    say("* /alias: insufficient parameters");
    return 0;
  }
  std::string_view name = call.word(1);
  if (name.size() > 1 && name[0] == '/') name.remove_prefix(1);
  const auto old = findline(name);
  const bool single = old != szals.end() && !aliasAt(old).group();
  if (call.words.size() == 2) {
    if (old == szals.end()) {
      say("* /alias: no such alias in list");
    } else if (!single) {
      say("* /alias: unable to remove alias");
    } else {
      szals.rline(old);
      aliasesChanged = true;
      say("* /alias: removed alias from list");
    }
    return 1;
  }
  if (single) szals.rline(old);
  // Cut as the list file would cut it, so what is saved reads back the same.
  szals.atopline(cutTo(call.from(1), kAliasLineMax), false);
  aliasesChanged = true;
  say(single ? "* /alias: replaced existing alias" : "* /alias: added alias to list");
  return 1;
}

int doaliascommand(CommandCall& call) {
  return aliascommand(call, call.invocation && call.invocation->mode == Mode::Typed);
}

void setAliasEditorDialog(void (*dialog)()) { editorDialog = dialog; }

void showAliasEditor() {
  if (editorDialog)
    editorDialog();
  else
    ws().beep();
}

std::string aliaseditortext() { return indentedtext(szals, braces); }

std::string aliaseditorcaption(std::string_view field) {
  const long lines = 1 + static_cast<long>(std::count(field.begin(), field.end(), '\n'));
  const std::string count = lines == 1 ? fmt::sprintf("%s 1 line", "Quib Aliases:")
                                       : fmt::sprintf("%s %d lines", "Quib Aliases:", lines);
  const std::string size =
      field.size() == 1 ? std::string(" (1 byte)") : fmt::sprintf(" (%ld bytes)", field.size());
  return count + size;
}

bool aliaseditorapply(std::string_view field) {
  szals = editorlines(field, kAliasLineMax);
  aliasesChanged = true;
  return savealiases();
}

bool loadaliasfile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  afile = path;
  szals = load("[Aliases]", "", afile, ListType::Plain);
  aliasesChanged = false;
  return savetext() && savedirs();
}

bool savealiasfile(const std::string& path) {
  afile = path;
  const bool saved = savealiases();
  return savetext() && savedirs() && saved;
}

EditorFont aliaseditorfont() {
  const auto [face, stored] = storedfont();
  // Each whole hundred above 100 is weight, as for the window fonts.
  const int hundreds = stored > 100 ? (stored - 1) / 100 : 0;
  return {face, stored - hundreds * 100, hundreds * 100};
}

std::optional<EditorFont> choosealiaseditorfont() {
  const auto [face, stored] = storedfont();
  bool asDefault = false;  // an editor's field has no default to set
  const auto chosen = ws().chooseFont(face, stored, {}, asDefault);
  if (!chosen) return std::nullopt;
  writeProfile("Fonts", "faliases", fmt::sprintf("%s,%d", chosen->first, chosen->second), szINI);
  return aliaseditorfont();
}

}  // namespace quib
