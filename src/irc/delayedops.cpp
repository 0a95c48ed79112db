#include "irc/delayedops.h"

#include <fmt/printf.h>

#include <random>

#include "irc/nicklist.h"
#include "net/connection.h"
#include "util/text.h"

namespace quib {

LineList popln;

namespace {

std::mt19937& randomSource() {
  static std::mt19937 source{std::random_device{}()};
  return source;
}

void sendop(std::string_view channel, std::string_view nick) {
  Sendline(fmt::sprintf("MODE %s +o %s\n", channel, nick), 0);
}

}  // namespace

void pop(int delay, std::string_view channel, std::string_view nick) {
  if (delay <= 0) {
    sendop(channel, nick);
    return;
  }
  const int r = std::uniform_int_distribution<int>(0, 3)(randomSource());
  int seconds = std::bernoulli_distribution(0.5)(randomSource()) ? delay + r : delay - r;
  if (seconds < 2) seconds = 2;
  if (seconds > 15) seconds = 8;
  popln.aline(fmt::sprintf("%s %s", channel, nick), false, seconds);
}

void checkopln(std::string_view nick) {
  for (LineNode& entry : popln) {
    const std::size_t blank = entry.text.find(' ');
    if (blank != std::string::npos &&
        equalsIgnoreCase(std::string_view(entry.text).substr(blank + 1), nick))
      entry.value = 0;
  }
}

void tickopln() {
  countdown(popln, [](std::string_view entry) {
    const std::size_t blank = entry.find(' ');
    const std::string_view channel = entry.substr(0, blank);
    const std::string_view nick = blank == std::string_view::npos ? "" : entry.substr(blank + 1);
    const int status = user(nick, channelWindow(channel), kNickStatus);
    if (status == kStatusNormal || status == kStatusVoice) sendop(channel, nick);
  });
}

}  // namespace quib
