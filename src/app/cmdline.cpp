// The command line: channels to join, server, nick and settings file.
#include <string>
#include <string_view>
#include <vector>

#include "app/frame.h"
#include "app/startup.h"
#include "config/settings.h"
#include "net/connection.h"
#include "util/channelname.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kNickSize = 100;

std::string join(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// Reads one token starting at i: up to the next blank, or, for a text that
// opens a double quote, up to the closing quote, blanks included. quoted
// tells whether the token itself was in quotes (then it is a file name).
std::string nextToken(std::string_view line, std::size_t& i, bool* quoted) {
  *quoted = line[i] == '"';
  const std::size_t start = i;
  std::size_t quote = std::string_view::npos;
  if (*quoted)
    quote = i;
  else if (line.size() > i + 2 && line[i] == '-' && line[i + 2] == '"')
    quote = i + 2;  // a switch's value may be quoted too: -i"my settings.ini"
  if (quote != std::string_view::npos) {
    const std::size_t close = line.find('"', quote + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    std::string token(line.substr(start, quote - start));
    token += line.substr(quote + 1, end - quote - 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
    return token;
  }
  const std::size_t blank = line.find(' ', i);
  const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
  i = end;
  return std::string(line.substr(start, end - start));
}

}  // namespace

std::string joinArguments(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (a.empty()) continue;
    if (!line.empty()) line += ' ';
    if (a.find(' ') == std::string::npos)
      line += a;
    else if (a.size() > 2 && a[0] == '-')
      line += a.substr(0, 2) + '"' + a.substr(2) + '"';
    else
      line += '"' + a + '"';
  }
  return line;
}

void ProcessCmdLine(std::string_view line) {
  std::vector<std::string> channels, keys;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {  // an empty token
      ++i;
      continue;
    }
    bool quoted = false;
    const std::string token = nextToken(line, i, &quoted);
    if (quoted || (token[0] != '-' && !isChannelType(token[0]))) {
      if (!token.empty()) szINI = token;
      continue;
    }
    if (isChannelType(token[0])) {
      channels.push_back(token);
      IsServer = true;
      continue;
    }
    if (token.size() < 2) continue;
    const std::string value = token.substr(2);
    const char letter = lowerAscii(token[1]);
    if (value.empty() || letter == 'd') continue;
    switch (letter) {
      case 's':
        szCHN = value;
        serverFromCommandLine = true;
        IsServer = true;
        break;
      case 'j':
        channels.push_back(value);
        IsServer = true;
        break;
      case 'p':
        // A key belongs to a channel named before it.
        if (!channels.empty()) keys.push_back(value);
        IsServer = true;
        break;
      case 'n': {
        const std::size_t comma = value.find(',');
        szNickName[0] = cutTo(value.substr(0, comma), kNickSize - 1);
        if (comma != std::string::npos)
          szNickName[1] = cutTo(value.substr(comma + 1), kNickSize - 1);
        nickFromCommandLine = true;
        break;
      }
      case 'i': szINI = value; break;
      default: break;  // an unknown switch
    }
  }
  if (channels.empty()) return;
  joinstr = join(channels, ',');
  if (!keys.empty()) joinstr += ' ' + join(keys, ',');
}

}  // namespace quib
