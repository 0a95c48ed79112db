#pragma once
// Message tags in front of a server line ("@time=...;account=bob :nick ...").
// Servers send them only to a client that asked for them; every handler sees
// the line without them, so events and identifiers read the same nick and
// text either way.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quib {

struct MessageTags {
  // Name and unescaped value; a tag without a value has an empty one.
  std::vector<std::pair<std::string, std::string>> items;

  const std::string* find(std::string_view name) const;
  // The server-time tag as a calendar time, when it holds a valid one.
  std::optional<std::time_t> time() const;
};

// Takes the tags off the front of text; text is left at what follows them.
// It writes over what tags held, keeping the room of its texts.
void splitTags(std::string_view& text, MessageTags& tags);

}  // namespace quib
