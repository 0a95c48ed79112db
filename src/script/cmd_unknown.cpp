// A command the table does not know: the help file of that name when the
// program folder has one, else the line goes to the server as it stands.
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/print.h"
#include "config/settings.h"
#include "net/connection.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

// A help file is shown, never run, and only so much of it.
constexpr std::size_t kMaxHelpLines = 200;
constexpr std::size_t kMaxHelpRead = 5000;
constexpr std::size_t kMaxHelpLine = 690;

// Where " :" goes: before this argument, so the rest is one trailing
// parameter; other commands have none.
struct Trailing {
  const char* name;
  std::size_t argument;
};
constexpr Trailing kTrailing[] = {
    {"CONNECT", 3}, {"INVITE", 2}, {"KICK", 3},    {"KILL", 2},  {"LUSERS", 2},
    {"MODE", 6},    {"OPER", 9},   {"PRIVMSG", 2}, {"SQUIT", 2}, {"STATS", 30},
    {"SUMMON", 3},  {"TOPIC", 2},  {"TRACE", 2},   {"USER", 4},
};

std::size_t trailingargument(std::string_view name) {
  for (const Trailing& t : kTrailing)
    if (name == t.name) return t.argument;
  return 0;
}

// Only a plain name is looked up: one with a folder part or a way out of the
// program folder could name any file on the machine.
bool plainname(std::string_view name) {
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// Shows the help file as text, from the first line that holds the keyword
// (ignoring case) when there is one. Answers false when there is no file.
bool showhelp(const CommandCall& call) {
  const std::string& name = call.word(0);
  if (!plainname(name)) return false;
  const std::filesystem::path file = szPATH + name + ".hlp";
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<std::string> lines;
  for (std::string line; lines.size() < kMaxHelpRead && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(cutTo(line, kMaxHelpLine));
  }
  std::size_t first = 0;
  if (const std::string keyword = toLower(call.word(1)); !keyword.empty())
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (toLower(lines[i]).find(keyword) != std::string::npos) {
        first = i;
        break;
      }
  for (std::size_t i = first; i < lines.size() && i < first + kMaxHelpLines; ++i)
    Print(here(call), lines[i], kInfo);
  return true;
}

}  // namespace

int donormalcommand(CommandCall& call) {
  if (showhelp(call)) return 1;
  if (!connected()) return notconnected();
  std::string name;
  for (char c : call.word(0)) name += upperAscii(c);
  const std::size_t trailing = trailingargument(name);
  std::string line = name + " ";
  for (std::size_t i = 1; i < call.words.size(); ++i) {
    if (i > 1) line += i == trailing ? " :" : " ";
    line += call.words[i];
  }
  send(call, line + "\n");
  return 1;
}

}  // namespace quib
