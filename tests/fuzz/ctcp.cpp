// CTCP requests from others: the first byte chooses the options and whether
// the request goes to us or to a channel we are on, the first line is the
// sender's prefix, the rest the request between its delimiters. Every line
// the client sends back must be one IRC line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/world.h"
#include "irc/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1024) return 0;
  quib::fuzz::freshWorld();
  quib::fuzz::setOptions(data[0]);
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t end = input.find('\n');
  const std::string prefix(input.substr(0, end));
  const std::string request(end == std::string_view::npos ? "" : input.substr(end + 1));
  const bool toChannel = data[0] & 0x80;
  if (toChannel) quib::parseline(":me!u@h JOIN :#c");
  quib::parseline(":" + prefix + " PRIVMSG " + (toChannel ? "#c" : "me") + " :\x01" + request +
                  "\x01");
  quib::fuzz::settle();
  std::string sent;
  char buffer[4096];
  for (long n; (n = ::read(quib::fuzz::serverSocket(), buffer, sizeof buffer)) > 0;)
    sent.append(buffer, static_cast<std::size_t>(n));
  for (std::size_t at = 0; at < sent.size();) {
    const std::size_t lf = sent.find('\n', at);
    std::string_view line = std::string_view(sent).substr(at, lf - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (lf == std::string::npos || line.size() + 1 > 512 ||
        line.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos ||
        line.starts_with("NOTICE  ") || line.starts_with("NOTICE :")) {
      std::fprintf(stderr, "bad line sent: %.*s\n", static_cast<int>(line.size()), line.data());
      std::abort();
    }
    at = lf + 1;
  }
  return 0;
}
