#include "irc/isupport.h"

#include <algorithm>

#include "util/channelname.h"

namespace quib {

namespace {

ServerSupport support;

// "(qaohv)~&@%+": modes and prefixes pair up; a malformed value is ignored.
void readPrefix(std::string_view value) {
  if (value.empty()) {
    support.prefixModes.clear();
    support.prefixChars.clear();
    return;
  }
  const std::size_t close = value.find(')');
  if (value.front() != '(' || close == std::string_view::npos) return;
  const std::string_view modes = value.substr(1, close - 1);
  const std::string_view chars = value.substr(close + 1);
  if (modes.size() != chars.size()) return;
  support.prefixModes = modes;
  support.prefixChars = chars;
}

// "A,B,C,D": further kinds a later server may add are flags to us.
void readChanModes(std::string_view value) {
  std::string* kinds[] = {&support.listModes, &support.paramModes, &support.setParamModes,
                          &support.flagModes};
  for (std::string* kind : kinds) {
    const std::size_t comma = value.find(',');
    *kind = value.substr(0, comma);
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
}

bool contains(const std::string& letters, char letter) {
  return letters.find(letter) != std::string::npos;
}

}  // namespace

ServerSupport& serverSupport() {
  return support;
}

std::size_t statusPrefixLength(std::string_view target) {
  std::size_t n = 0;
  while (n < target.size() && contains(support.statusMsg, target[n])) ++n;
  return n && channelType(target.substr(n)) ? n : 0;
}

void resetServerSupport() {
  support = ServerSupport{};
  resetChannelTypes();
}

void readServerSupport(const std::vector<std::string_view>& tokens) {
  for (std::string_view token : tokens) {
    const std::size_t equals = token.find('=');
    const std::string_view name = token.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : token.substr(equals + 1);
    if (name == "PREFIX") {
      readPrefix(value);
    } else if (name == "CHANMODES") {
      readChanModes(value);
    } else if (name == "CHANTYPES") {
      setChannelTypes(value);
    } else if (name == "STATUSMSG") {
      support.statusMsg = value;
    } else if (name == "NAMESX") {
      support.namesx = true;
    } else if (name == "UHNAMES") {
      support.uhnames = true;
    } else if (name == "MONITOR") {
      support.monitor = true;
    } else if (name == "-NAMESX") {
      support.namesx = false;
    } else if (name == "-UHNAMES") {
      support.uhnames = false;
    } else if (name == "-MONITOR") {
      support.monitor = false;
    }
  }
}

std::size_t prefixRankOfMode(const ServerSupport& s, char mode) {
  return std::min(s.prefixModes.find(mode), s.prefixModes.size());
}

std::size_t prefixRankOfChar(const ServerSupport& s, char prefix) {
  return std::min(s.prefixChars.find(prefix), s.prefixModes.size());
}

NamesEntry splitNamesEntry(const ServerSupport& s, std::string_view entry) {
  NamesEntry split;
  while (!entry.empty() && contains(s.prefixChars, entry.front())) {
    split.modes += s.prefixModes[s.prefixChars.find(entry.front())];
    entry.remove_prefix(1);
  }
  const std::size_t bang = entry.find('!');
  split.nick = entry.substr(0, bang);
  if (bang != std::string_view::npos) split.address = entry.substr(bang + 1);
  return split;
}

std::vector<ModeChange> splitChannelModes(const ServerSupport& s, std::string_view modes,
                                          std::span<const std::string> parameters) {
  std::vector<ModeChange> changes;
  std::size_t next = 0;
  char sign = 0;
  for (const char letter : modes) {
    if (letter == '+' || letter == '-') {
      sign = letter;
      continue;
    }
    ModeChange change{sign, letter};
    using Kind = ModeChange::Kind;
    if (contains(s.prefixModes, letter))
      change.kind = Kind::Prefix;
    else if (contains(s.listModes, letter))
      change.kind = Kind::List;
    else if (contains(s.paramModes, letter))
      change.kind = Kind::Param;
    else if (contains(s.setParamModes, letter))
      change.kind = Kind::SetParam;
    const bool left = next < parameters.size();
    bool takes = false;
    switch (change.kind) {
      case Kind::Prefix:
      case Kind::List:
        if (!left) return changes;
        takes = true;
        break;
      case Kind::Param:
        takes = sign != 0 && left;
        break;
      case Kind::SetParam:
        takes = sign == '+' && left;
        break;
      case Kind::Flag:
        break;
    }
    if (takes) {
      change.hasParameter = true;
      change.parameter = parameters[next++];
    }
    changes.push_back(std::move(change));
  }
  return changes;
}

}  // namespace quib
