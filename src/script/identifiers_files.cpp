// Identifiers about files, and those that take the words following them:
// $dde, $read and $readini.
#include <fmt/printf.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "app/print.h"
#include "config/profile.h"
#include "config/settings.h"
#include "script/identifiers.h"
#include "script/scripthooks.h"
#include "script/textfile.h"
#include "services/dde.h"
#include "util/text.h"

namespace quib {

namespace {

// A DDE request waits this long for its answer.
constexpr int kDdeTimeout = 1000;
// How many values read from files may become words of one command.
constexpr int kMaxExpansions = 100;

// A name with a folder part is used as written; any other names a file in
// the program folder.
std::filesystem::path scriptpath(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return std::filesystem::path(name);
  return std::filesystem::path(szPATH + std::string(name));
}

// The word evaluated; null when the command has no more words (or the word
// could not be evaluated).
const Token* takeword(IdentifierCall& call, TokenList::iterator word) {
  if (word == call.limit) return nullptr;
  if (word->state == TokenState::Pending &&
      !evaluatetoken(call.inv, call.tokens, word, call.limit))
    return nullptr;
  return &*word;
}

std::string_view wordtext(const Token& word) {
  return word.empty ? std::string_view() : std::string_view(word.text);
}

// A line read with evaluation: the text before its first " | " takes the
// place of the identifier and its words, to be evaluated like the rest of
// the command; each further part runs as a command after this one.
int spreadvalue(IdentifierCall& call, std::string_view line, const char* name) {
  std::vector<std::string> parts;
  std::string_view value = line;
  if (haspieces(line)) {
    parts.resize(cutpieces(line, parts));
    value = parts.front();
  }
  TokenList words;
  cuttokens(value, words);
  if (!words.empty() && ++call.inv.expansions > kMaxExpansions) {
    report(call.inv, fmt::sprintf("* $%s: too many nested reads", name), kFeedback);
    return Stop;
  }
  if (parts.size() > 1) insertpieces(call.inv, std::vector<std::string>(parts.begin() + 1, parts.end()));
  if (words.empty()) return Continue;
  call.tokens.splice(std::next(call.at), words, std::next(words.begin()), words.end());
  call.at->text = std::move(words.front().text);
  call.at->state = TokenState::Pending;
  call.spread = true;
  return Continue;
}

struct ReadSwitches {
  bool evaluate = true;
  long long line = 0;  // 0: a random line
  std::optional<std::string> search;
};

// "-", an optional "n", then "l" with a number or "s" with a word.
std::optional<ReadSwitches> readswitches(std::string_view word) {
  ReadSwitches out;
  std::string_view rest = word.substr(1);
  if (!rest.empty() && lowerAscii(rest[0]) == 'n') {
    out.evaluate = false;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return out;
  const char c = lowerAscii(rest[0]);
  rest.remove_prefix(1);
  if (c == 'l') {
    out.line = std::max<long long>(toNumber(rest), 0);
  } else if (c == 's') {
    out.search = std::string(rest.substr(0, rest.find(' ')));
  } else {
    return std::nullopt;
  }
  return out;
}

// The line the switches pick, without its line end; empty past the end of
// the file and for an empty line.
std::string pickline(TextPieces& file, const ReadSwitches& how) {
  std::string piece;
  // A first line of digits only is the number of lines to pick from.
  std::optional<long long> header;
  if (file.next(piece)) {
    const std::string_view first = withoutlineend(piece);
    if (first.find_first_not_of("0123456789") == std::string_view::npos)
      header = toNumber(first);
    else
      file.rewind();
  }
  if (how.search) {
    while (file.next(piece)) {
      if (!startswithword(piece, *how.search)) continue;
      const std::string_view line = withoutlineend(piece);
      const std::size_t blank = line.find(' ');
      return std::string(blank == std::string_view::npos ? line : line.substr(blank + 1));
    }
    return {};
  }
  if (how.line > 0) {
    for (long long n = 1; file.next(piece); ++n)
      if (n == how.line) return emptypiece(piece) ? std::string() : std::string(withoutlineend(piece));
    return {};
  }
  long long count = 0;
  if (header) {
    count = *header;
  } else {
    count = nonemptypieces(file);
    file.rewind();
  }
  const long long pick =
      count < 1 ? 1 : std::uniform_int_distribution<long long>(1, count)(generator());
  for (long long n = 0; file.next(piece);)
    if (!emptypiece(piece) && ++n == pick) return std::string(withoutlineend(piece));
  return {};
}

}  // namespace

int doddeid(IdentifierCall& call) {
  std::array<std::string, 3> words;
  auto word = std::next(call.at);
  for (std::string& taken : words) {
    if (word == call.limit || (word->state == TokenState::Pending &&
                               !evaluatetoken(call.inv, call.tokens, word, call.limit)))
      word = call.limit;
    if (word == call.limit || word->empty) {
      report(call.inv, "* $dde: insufficient parameters", kFeedback);
      return Stop;
    }
    taken = word->text;
    ++word;
  }
  call.tokens.erase(std::next(call.at), word);
  std::string reply;
  if (doDDE(words[0], words[1], words[2], reply, DdeMode::Request, kDdeTimeout)) call.value = std::move(reply);
  return Continue;
}

int doexistsid(IdentifierCall& call) {
  std::error_code error;
  call.value = std::filesystem::exists(scriptpath(call.args[0]), error) ? "$true" : "$false";
  return Continue;
}

int dolinesid(IdentifierCall& call) {
  TextPieces file;
  if (file.open(scriptpath(call.args[0]))) call.value = fmt::sprintf("%d", nonemptypieces(file));
  return Continue;
}

int dolofid(IdentifierCall& call) {
  const std::filesystem::path file = scriptpath(call.args[0]);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error) || !std::ifstream(file, std::ios::binary))
    return Continue;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (!error) call.value = fmt::sprintf("%d", size);
  return Continue;
}

int doreadid(IdentifierCall& call) {
  const auto first = std::next(call.at);
  const Token* word = takeword(call, first);
  const bool switched = word && wordtext(*word).starts_with('-');
  const auto fileword = switched ? std::next(first) : first;
  const Token* file = switched ? takeword(call, fileword) : word;
  if (!file) {
    report(call.inv, "* $read: insufficient parameters", kFeedback);
    return Stop;
  }
  const std::optional<ReadSwitches> how =
      switched ? readswitches(wordtext(*word)) : std::optional<ReadSwitches>(ReadSwitches{});
  if (!how) {
    report(call.inv, fmt::sprintf("* $read: invalid switch \"%s\"", wordtext(*word)), kFeedback);
    return Stop;
  }
  const std::string name(wordtext(*file));
  if (skipblanks(name).empty()) {
    report(call.inv, "* $read: no filename specified", kFeedback);
    return Stop;
  }
  call.tokens.erase(first, std::next(fileword));
  TextPieces text;
  if (!text.open(scriptpath(name))) {
    report(call.inv, fmt::sprintf("* $read: error opening file %s", name), kFeedback);
    return Stop;
  }
  std::string line = pickline(text, *how);
  if (!how->evaluate) {
    call.value = std::move(line);
    return Continue;
  }
  return spreadvalue(call, line, "read");
}

int doreadiniid(IdentifierCall& call) {
  std::array<std::string, 3> words;
  auto word = std::next(call.at);
  // "-n" before the file keeps the value as it stands.
  const Token* first = takeword(call, word);
  const bool literal = first && equalsIgnoreCase(wordtext(*first), "-n");
  if (literal) ++word;
  for (std::string& taken : words) {
    const Token* t = takeword(call, word);
    if (!t || wordtext(*t).empty()) {
      report(call.inv, "* $readini: insufficient parameters", kFeedback);
      return Stop;
    }
    taken = wordtext(*t);
    ++word;
  }
  call.tokens.erase(std::next(call.at), word);
  std::string value =
      getProfile(words[1], words[2], "", kFilePiece + 1, scriptpath(words[0]).string());
  if (literal) {
    call.value = std::move(value);
    return Continue;
  }
  return spreadvalue(call, value, "readini");
}

}  // namespace quib
