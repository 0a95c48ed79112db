// Bytes from the server: the first byte chooses the options, the rest
// arrives as reads of the server socket would, through line assembly to the
// parser and its handlers. An own-nick event list makes the remote side run.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/world.h"
#include "net/linebuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  quib::fuzz::freshWorld();
  quib::fuzz::setOptions(data[0]);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  std::size_t left = size - 1;
  while (left > 0) {
    const std::size_t n = std::min<std::size_t>(left, 700);
    quib::pushchars(bytes, n);
    quib::fuzz::drainServer();
    bytes += n;
    left -= n;
  }
  return 0;
}
