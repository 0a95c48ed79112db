// Commands for script files and programs: load and save the lists of each
// kind from and to a file of the user's choice, remove a file, run a
// program.
#include <fmt/printf.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "app/print.h"
#include "config/listfile.h"
#include "config/lists.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "remote/definitioncheck.h"
#include "remote/popups.h"
#include "script/clientcommands.h"
#include "script/commandhandlers.h"
#include "script/startprogram.h"
#include "util/text.h"

namespace quib {

namespace {

// One kind of script file: its switch letter, its name in the messages and
// the file it lives in.
struct ScriptKind {
  char letter;
  const char* name;
  std::string* file;
  RemoteList remote;  // users to raw: which remote list (aliases and popups are none)
};

const ScriptKind kKinds[] = {
    {'a', "aliases", &afile, RemoteList::All},
    {'p', "popups", &pfile, RemoteList::All},
    {'u', "users", &ufile, RemoteList::Users},
    {'v', "variables", &vfile, RemoteList::Variables},
    {'c', "commands", &cfile, RemoteList::Commands},
    {'e', "events", &efile, RemoteList::Events},
    {'r', "raw", &rfile, RemoteList::Raw},
};

// The kind a switch word names ("-a", the rest of the word ignored), and
// that a file word follows it; null otherwise.
const ScriptKind* scriptkind(const CommandCall& call) {
  const std::string& word = call.word(1);
  if (word.size() < 2 || word[0] != '-' || call.word(2).empty()) return nullptr;
  for (const ScriptKind& kind : kKinds)
    if (kind.letter == lowerAscii(word[1])) return &kind;
  return nullptr;
}

void readkind(const ScriptKind& kind) {
  switch (kind.letter) {
    case 'a':
      szals = load("[Aliases]", "", afile, ListType::Plain);
      aliasesChanged = false;
      break;
    case 'p':
      readpopups();
      dopopups();
      break;
    default:
      readremote(kind.remote);
      reportdefinitionfaults(kind.remote);
      break;
  }
}

bool savekind(const ScriptKind& kind) {
  switch (kind.letter) {
    case 'a':
      return savealiases();
    case 'p':
      return savepopups();
    default:
      return saveremote(kind.remote);
  }
}

// The chosen file becomes the file of its kind from now on.
void rememberfiles() {
  savefiles();
  savedirs();
}

}  // namespace

int doloadcommand(CommandCall& call) {
  const ScriptKind* kind = scriptkind(call);
  if (!kind) return fail(here(call), "* /load: invalid parameters", kFeedback);
  std::size_t next = 0;
  const auto name = quotedname(call.words, 2, &next);
  if (!name) return fail(here(call), "* /load: invalid filename specified", kFeedback);
  const std::string path = makeininame(*name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return fail(here(call), fmt::sprintf("* /load: unable to open \"%s\"", path), kFeedback);
  *kind->file = path;
  readkind(*kind);
  rememberfiles();
  if (call.show) Pp(here(call), fmt::sprintf("*** Loaded %s from %s", kind->name, path), kFeedback);
  return 1;
}

int dosavecommand(CommandCall& call) {
  const ScriptKind* kind = scriptkind(call);
  if (!kind) return fail(here(call), "* /save: insufficient parameters", kFeedback);
  std::size_t next = 0;
  const auto name = quotedname(call.words, 2, &next);
  if (!name) return fail(here(call), "* /save: Invalid filename specified", kFeedback);
  const std::string path = makeininame(*name);
  // A file that cannot be written does not become the file of its kind.
  const std::string old = *kind->file;
  *kind->file = path;
  if (!savekind(*kind)) {
    *kind->file = old;
    return fail(here(call), fmt::sprintf("* /save: Unable to open %s", path), kFeedback);
  }
  rememberfiles();
  if (call.show) Pp(here(call), fmt::sprintf("*** Saved %s to %s", kind->name, path), kFeedback);
  return 1;
}

int doremovecommand(CommandCall& call) {
  const std::string& name = call.word(1);
  if (name.empty()) return fail(here(call), "* /remove: No filename specified", kFeedback);
  const std::string path = makeininame(name);
  // unlink, unlike a general remove, never takes a folder with it.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return fail(here(call), fmt::sprintf("* /remove: Unable to remove %s", path), kFeedback);
  if (call.show) Pp(here(call), fmt::sprintf("*** Removed %s", path), kFeedback);
  return 1;
}

int doruncommand(CommandCall& call) {
  if (call.word(1).empty()) return fail(here(call), "* /run: No filename specified", kFeedback);
  const std::vector<std::string> args(call.words.begin() + 1, call.words.end());
  if (!startprogram(args))
    return fail(statwin, fmt::sprintf("* /run: Unable to run \"%s\"", call.word(1)), kFeedback);
  return 1;
}

}  // namespace quib
