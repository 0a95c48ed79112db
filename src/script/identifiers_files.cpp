// Identifiers about files, and those that take the words following them:
// $dde, $read and $readini.
#include <fmt/printf.h>

#include <filesystem>
#include <fstream>

#include "app/print.h"
#include "config/settings.h"
#include "script/identifiers.h"
#include "script/scripthooks.h"

namespace quib {

namespace {

// A DDE request waits this long for its answer.
constexpr int kDdeTimeout = 1000;
// Text files are read in pieces of at most this many characters, so a
// longer line counts as several.
constexpr std::size_t kFilePiece = 699;

// A name with a folder part is used as written; any other names a file in
// the program folder.
std::filesystem::path scriptpath(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return std::filesystem::path(name);
  return std::filesystem::path(szPATH + std::string(name));
}

// The lines of a text file that hold more than their line end, counting a
// line longer than a piece as several. A carriage return before the line
// feed is part of the line end.
long long nonemptylines(std::istream& in) {
  long long count = 0;
  std::size_t piece = 0;
  bool cr = false;
  for (char c; in.get(c);) {
    if (c == '\n') {
      if (piece + 1 - (cr ? 1 : 0) > 1) ++count;
      piece = 0;
      cr = false;
      continue;
    }
    cr = c == '\r';
    if (++piece == kFilePiece) {
      ++count;
      piece = 0;
      cr = false;
    }
  }
  if (piece - (cr ? 1 : 0) > 1) ++count;
  return count;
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
  if (doDDE(words[0], words[1], words[2], kDdeTimeout, reply)) call.value = std::move(reply);
  return Continue;
}

int doexistsid(IdentifierCall& call) {
  std::error_code error;
  call.value = std::filesystem::exists(scriptpath(call.args[0]), error) ? "$true" : "$false";
  return Continue;
}

int dolinesid(IdentifierCall& call) {
  const std::filesystem::path file = scriptpath(call.args[0]);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return Continue;
  std::ifstream in(file, std::ios::binary);
  if (in) call.value = fmt::sprintf("%d", nonemptylines(in));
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
  return readid(call);
}

int doreadiniid(IdentifierCall& call) {
  return readiniid(call);
}

}  // namespace quib
