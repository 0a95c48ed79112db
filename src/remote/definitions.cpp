#include "remote/definitions.h"

#include <algorithm>

#include "config/settings.h"
#include "remote/users.h"
#include "remote/variables.h"
#include "script/tokens.h"
#include "util/text.h"

namespace quib {

namespace {

// The first of two characters. (find_first_of looks every byte up in the
// set; two searches for one byte each are far quicker on long lists.)
std::size_t findeither(std::string_view text, char a, char b) {
  const std::size_t first = text.find(a);
  const std::size_t second = text.substr(0, first).find(b);
  return second != std::string_view::npos ? second : first;
}

bool hasbraces(std::string_view text) {
  return text.find('{') != std::string_view::npos || text.find('}') != std::string_view::npos;
}

// "#name state": the name with its "#" up to the first blank, and the word
// after it.
struct GroupLine {
  std::string_view name;
  std::string_view state;
};

GroupLine groupline(std::string_view line) {
  line = skipblanks(line);
  if (line.empty() || line.front() != '#') return {};
  const std::size_t blank = std::min(line.find(' '), line.size());
  const std::string_view rest = skipblanks(line.substr(blank));
  return {line.substr(0, blank), rest.substr(0, rest.find(' '))};
}

bool sameGroup(std::string_view a, std::string_view b) {
  if (!a.empty() && a.front() == '#') a.remove_prefix(1);
  if (!b.empty() && b.front() == '#') b.remove_prefix(1);
  return equalsIgnoreCase(a, b);
}

LineList& listof(EventKind kind) {
  switch (kind) {
    case EventKind::Raw:
      return szraw;
    case EventKind::Ctcp:
      return szcoms;
    default:
      return szevs;
  }
}

// Calls visit with each group header line of a list (outside blocks).
template <typename Visit>
void forEachHeader(LineList& list, Visit visit) {
  int braces = 0;
  for (LineNode& node : list) {
    const bool outside = braces == 0;
    braces = std::max(0, braces + countbrackets(node.text));
    if (!outside || iscomment(node.text)) continue;
    const GroupLine g = groupline(node.text);
    if (g.name.empty()) continue;
    if (equalsIgnoreCase(g.state, "start") || equalsIgnoreCase(g.state, "disabled")) visit(node, g);
  }
}

}  // namespace

std::string_view trimright(std::string_view field) {
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return field;
}

const LineList& definitionlist(EventKind kind) {
  return listof(kind);
}

LineList::const_iterator DefinitionWalk::next() {
  while (at_ != end_) {
    const auto line = at_++;
    const std::string_view content = line->text;
    const bool inblock = braces_ != 0;
    if (hasbraces(content)) braces_ = std::max(0, braces_ + countbrackets(content));
    if (inblock || iscomment(content)) continue;
    const GroupLine g = groupline(content);
    if (!g.name.empty()) {
      const std::string name = toLower(g.name);
      if (ingroup_.empty() && equalsIgnoreCase(g.state, "start")) {
        ingroup_ = name;
        ignoregroup_ = false;
      } else if (ingroup_.empty() && equalsIgnoreCase(g.state, "disabled")) {
        ingroup_ = name;
        ignoregroup_ = true;
      } else if (equalsIgnoreCase(g.state, "end") && name == ingroup_) {
        ingroup_.clear();
        ignoregroup_ = false;
      }
      continue;
    }
    if (ignoregroup_) continue;
    if (skipblanks(content).empty()) continue;
    return line;
  }
  return end_;
}

bool readhead(std::string_view line, EventKind kind, DefinitionHead& head) {
  head = DefinitionHead();
  line = skipblanks(line);
  if (kind != EventKind::Raw) {
    if (startsWithIgnoreCase(line, "me:")) {
      head.me = true;
      line = skipblanks(line.substr(3));
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon + 1 >= line.size()) return false;
    for (std::size_t i = 0; i < colon; ++i) {
      switch (line[i]) {
        case '+':
          head.exact = true;
          break;
        case '*':
        case '@':
          head.mustBeOp = true;
          break;
        case '!':
          head.notMe = true;
          break;
        case '<':
          head.less = true;
          break;
        case '>':
          head.greater = true;
          break;
        case '=':
          head.equal = true;
          break;
        default:
          if (isDigit(line[i]) && head.level == 0) {
            long long n = 0;
            for (; i < colon && isDigit(line[i]); ++i)
              n = std::min(n * 10 + (line[i] - '0'), 1'000'000LL);
            head.level = static_cast<int>(n);
            --i;
          }
          break;
      }
    }
    line = skipblanks(line.substr(colon + 1));
  }
  // The name ends at the first ":" or "{"; blanks before a "{" go.
  const std::size_t end = findeither(line, ':', '{');
  if (end == std::string_view::npos) {
    head.name = trimright(line);
    head.remainder = "/return";
  } else {
    head.name = trimright(line.substr(0, end));
    head.remainder = line[end] == '{' ? line.substr(end) : skipblanks(line.substr(end + 1));
    if (head.remainder.empty()) head.remainder = "/return";
  }
  return !head.name.empty();
}

int grantinglevel(const DefinitionHead& head, std::string_view levels) {
  if (head.level <= 0 || !grantslevel(levels, head.level, head.exact)) return 0;
  // A plain first level is the general one; when it grants the definition
  // it is the level the person holds it by.
  const std::string_view first = skipblanks(levels.substr(0, levels.find_first_of(",#")));
  const bool general = !first.empty() && first.front() != '=' && first.front() != '+';
  const long long have = toNumber(first);
  return !head.exact && general && have >= head.level ? static_cast<int>(have) : head.level;
}

bool comparisonholds(const DefinitionHead& head, int alevel, int ulevel) {
  if (alevel <= 0) return true;
  if (head.greater && head.equal) return alevel >= ulevel;
  if (head.greater && head.less) return alevel != ulevel;
  if (head.greater) return alevel > ulevel;
  if (head.less && head.equal) return alevel <= ulevel;
  if (head.less) return alevel < ulevel;
  if (head.equal) return alevel == ulevel;
  return true;
}

bool namematches(std::string_view name, std::string_view eventype, EventKind kind, bool chained) {
  if (kind == EventKind::Event && !chained) return name == "*" || equalsIgnoreCase(name, eventype);
  std::string value;
  if (!name.empty() && name.front() == '%') {
    if (!getvar(name, value)) return false;
    name = value;
  }
  if (name == "*") return true;
  if (kind == EventKind::Raw && !chained) return toNumber(name) == toNumber(eventype);
  return !name.empty() && startsWithIgnoreCase(eventype, name) &&
         (eventype.size() == name.size() || eventype[name.size()] == ' ');
}

Marker checkmarker(std::string_view command) {
  command = trimright(skipblanks(command));
  if (command == "=") return Marker::Cancel;
  if (command == "!") return Marker::Halt;
  return Marker::None;
}

LineList blocklines(const LineList& list, LineList::const_iterator at, std::string_view first) {
  LineList lines;
  first = skipblanks(first);
  if (!first.empty()) lines.aline(first, false, 0);
  int braces = std::max(0, countbrackets(at->text));
  for (++at; at != list.end() && braces > 0; ++at) {
    lines.aline(at->text, false, 0);
    braces = std::max(0, braces + countbrackets(at->text));
  }
  return lines;
}

int setgroup(std::string_view name, bool enable) {
  int changed = 0;
  for (EventKind kind : {EventKind::Ctcp, EventKind::Event, EventKind::Raw})
    forEachHeader(listof(kind), [&](LineNode& node, const GroupLine& g) {
      if (!sameGroup(g.name, name)) return;
      const bool disabled = equalsIgnoreCase(g.state, "disabled");
      if (disabled != enable) return;
      node.text = std::string(g.name) + (enable ? " start" : " disabled");
      ++changed;
    });
  if (changed) remoteChanged = true;
  return changed;
}

std::vector<std::string> groupheaders(EventKind kind) {
  std::vector<std::string> headers;
  forEachHeader(listof(kind),
                [&](LineNode& node, const GroupLine&) { headers.push_back(node.text); });
  return headers;
}

}  // namespace quib
