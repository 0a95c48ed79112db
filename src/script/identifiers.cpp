// The identifier table, name matching and the arguments of identifiers
// with parentheses.
#include "script/identifiers.h"

#include <fmt/printf.h>

#include <cstring>

#include "app/print.h"
#include "remote/events.h"
#include "script/scripthooks.h"
#include "util/text.h"

namespace quib {

namespace {

// An identifier's arguments, with the following words joined to it, stay
// within this many characters.
constexpr std::size_t kArgumentsMax = 600;

using K = IdKind;

// Within a first letter the names are tried from top to bottom, so that
// "$channel(" comes before "$chan" and "$menu" reads as "$me" and "nu".
constexpr Identifier kIdentifiers[] = {
    {"!", K::NoSuffix, 0, doanswerid},
    {"?", K::Words, 0, doquestionid},
    {"abs(", K::Arguments, 1, doabsid},
    {"active", K::NoSuffix, 0, doactiveid},
    {"adate", K::Plain, 0, doadateid},
    {"address(", K::Arguments, 2, doaddressid},
    {"asc(", K::Arguments, 1, doascid},
    {"asctime(", K::Arguments, 1, doasctimeid},
    {"away", K::NoSuffix, 0, doawayid},
    {"cb", K::Plain, 0, docbid},
    {"channel(", K::Arguments, 1, dochannelid},
    {"chan", K::SuffixWithValue, 0, dochanid, true},
    {"chat(", K::Arguments, 1, dochatid},
    {"chr(", K::Arguments, 1, dochrid},
    {"count(", K::Arguments, 2, docountid},
    {"cr", K::Exact, 0, docrid},
    {"ctime", K::NoSuffix, 0, doctimeid},
    {"date", K::Plain, 0, dodateid},
    {"day", K::Plain, 0, dodayid},
    {"dde", K::Words, 0, doddeid},
    {"dir", K::Words, 0, dodirid},
    {"exists(", K::Arguments, 1, doexistsid},
    {"fals", K::NoSuffix, 0, dofalseid},
    {"file", K::Words, 0, dofileid},
    {"fulldate", K::Plain, 0, dofulldateid},
    {"get(", K::Arguments, 1, dogetid},
    {"getdir", K::Plain, 0, dogetdirid},
    {"hfile", K::Words, 0, dohfileid},
    {"host", K::Plain, 0, dohostid},
    {"ip", K::Plain, 0, doipid},
    {"left(", K::Arguments, 2, doleftid},
    {"len(", K::Arguments, 1, dolenid},
    {"level(", K::Arguments, 1, dolevelid},
    {"lf", K::Exact, 0, dolfid},
    {"lines(", K::Arguments, 1, dolinesid},
    {"lof(", K::Arguments, 1, dolofid},
    {"logdir", K::Plain, 0, dologdirid},
    {"longip(", K::Arguments, 1, dolongipid},
    {"lower(", K::Arguments, 1, dolowerid},
    {"maddress(", K::Arguments, 1, domaddressid},
    {"mask(", K::Arguments, 2, domaskid},
    {"me", K::Plain, 0, domeid},
    {"mid(", K::Arguments, 3, domidid},
    {"mode(", K::Arguments, 1, domodeid},
    {"nick(", K::Arguments, 2, donicklistid},
    {"nick", K::SuffixWithValue, 0, donickid, true},
    {"nopath(", K::Arguments, 1, donopathid},
    {"nopnick(", K::Arguments, 2, donopnickid},
    {"notify(", K::Arguments, 1, donotifyid},
    {"null", K::NoSuffix, 0, donullid},
    {"opnick(", K::Arguments, 2, doopnickid},
    {"pnick", K::SuffixWithValue, 0, dopnickid},
    {"pos(", K::Arguments, 2, doposid},
    {"port", K::Exact, 0, doportid},
    {"query(", K::Arguments, 1, doqueryid},
    {"quibdir", K::Plain, 0, doquibdirid},
    {"r(", K::Arguments, 2, dorandid},
    {"rand(", K::Arguments, 2, dorandid},
    {"readini", K::Words, 0, doreadiniid},
    {"read", K::Words, 0, doreadid},
    {"remove(", K::Arguments, 2, doremoveid},
    {"replace(", K::Arguments, 3, doreplaceid},
    {"result", K::Plain, 0, doresultid},
    {"right(", K::Arguments, 2, dorightid},
    {"send(", K::Arguments, 1, dosendid},
    {"server", K::Plain, 0, doserverid},
    {"snick(", K::Arguments, 2, dosnickid},
    {"snicks", K::NoSuffix, 0, dosnicksid},
    {"snotify", K::Plain, 0, dosnotifyid},
    {"str(", K::Arguments, 2, dostrid},
    {"strip(", K::Arguments, 1, dostripid},
    {"timestamp", K::Plain, 0, dotimestampid},
    {"time", K::Plain, 0, dotimeid},
    {"token(", K::Arguments, 3, dotokenid},
    {"topic(", K::Arguments, 1, dotopicid},
    {"true", K::NoSuffix, 0, dotrueid},
    {"upper(", K::Arguments, 1, doupperid},
    {"url", K::Plain, 0, dourlid},
    {"wavedir", K::Plain, 0, dowavedirid},
};

std::string_view trimright(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The first comma outside nested parentheses, or npos.
std::size_t topcomma(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (text[i] == ',' && depth == 0) return i;
  }
  return std::string_view::npos;
}

int missing(const IdentifierCall& call, std::string_view written) {
  report(call.inv, fmt::sprintf("* Missing parameters: %s", written), kFeedback);
  return Stop;
}

// An argument is one word, however many blanks it holds: only its start
// decides how it is evaluated ('$upper($me is here)').
int evaluateargument(Invocation& inv, std::string_view text, std::string& value) {
  TokenList one;
  one.push_back(text);
  if (!evaluatetokens(inv, one, false)) return Stop;
  jointokens(one, value);
  return Continue;
}

// Cuts the arguments out of the identifier's text (joining the words after
// it while its parentheses do not balance), evaluates them and runs the
// handler when none of them is empty.
int witharguments(IdentifierCall& call, const Identifier& id, std::string& text) {
  while (countparens(text) != 0) {
    const auto next = std::next(call.at);
    if (next == call.limit) break;
    const std::string_view word = next->empty ? std::string_view() : std::string_view(next->text);
    if (text.size() + 1 + word.size() > kArgumentsMax) break;
    text += ' ';
    text += word;
    call.tokens.erase(next);
  }
  const std::size_t open = text.find('(');
  const std::string_view written = std::string_view(text).substr(0, open);
  if (countparens(text) != 0) {
    report(call.inv, fmt::sprintf("* Bracket mismatch in %s", written), kFeedback);
    return Stop;
  }
  const std::size_t close = text.rfind(')');
  if (open + 1 >= text.size() || close == std::string::npos || close <= open)
    return missing(call, written);
  std::string_view inner =
      trimright(skipblanks(std::string_view(text).substr(open + 1, close - open - 1)));

  std::array<std::string_view, 3> raw{};
  for (int i = 0; i + 1 < id.arguments; ++i) {
    const std::size_t comma = topcomma(inner);
    if (comma == std::string_view::npos) return missing(call, written);
    raw[i] = trimright(inner.substr(0, comma));
    inner = skipblanks(inner.substr(comma + 1));
    if (inner.empty()) return missing(call, written);
  }
  raw[id.arguments - 1] = inner;

  std::array<std::string, 3> values;
  bool empty = false;
  for (int i = 0; i < id.arguments; ++i) {
    if (!evaluateargument(call.inv, raw[i], values[i])) return Stop;
    empty = empty || values[i].empty();
    call.args[i] = values[i];
  }
  if (empty) return Continue;
  return id.handler(call);
}

}  // namespace

bool startsdigit(std::string_view text) {
  return !text.empty() && isDigit(text[0]);
}

const Identifier* findidentifier(std::string_view name) {
  if (name.empty()) return nullptr;
  const char letter = lowerAscii(name[0]);
  for (const Identifier& id : kIdentifiers) {
    if (id.name[0] != letter || !startsWithIgnoreCase(name, id.name)) continue;
    if (id.kind == K::Exact && name.size() != std::strlen(id.name)) continue;
    // "$filename" belongs to the remote identifiers, not to the file dialog.
    if (id.handler == dofileid && startsWithIgnoreCase(name, "filename")) continue;
    return &id;
  }
  return nullptr;
}

int evaluateidentifier(Invocation& inv, TokenList& tokens, TokenList::iterator at,
                       TokenList::iterator limit) {
  const std::string_view word = at->text;
  const char prefix = word[0] == '$' ? 0 : word[0];
  const std::string_view dollars = word.substr(prefix ? 1 : 0);
  const bool required = dollars.substr(0, 2) == "$$";
  const std::size_t nameAt = (prefix ? 1 : 0) + (required ? 2 : 1);
  const Identifier* id = findidentifier(word.substr(nameAt));
  if (inv.mode == Mode::Remote && (!id || id->remote)) {
    std::string value;
    parse(word, value);
    setvalue(*at, value);
    return required && at->empty ? Stop : Continue;
  }
  if (!id) {
    at->state = TokenState::Done;
    return Continue;
  }

  // The handler may take the words after the token; the token's own text
  // moves out so that nothing points into a token that is changing.
  std::string text = std::move(at->text);
  IdentifierCall call{inv, tokens, at, limit, prefix, required, {}, {}, {}};
  call.rest = std::string_view(text).substr(nameAt + std::strlen(id->name));
  const int result = id->kind == K::Arguments ? witharguments(call, *id, text) : id->handler(call);
  if (result != Continue) return result;
  if (call.spread) {
    if (!evaluatetoken(inv, tokens, at, limit)) return Stop;
    return required && at->empty ? Stop : Continue;
  }
  if (id->kind == K::Plain || (id->kind == K::SuffixWithValue && !call.value.empty()))
    call.value += call.rest;
  setvalue(*at, call.value);
  return required && at->empty ? Stop : Continue;
}

}  // namespace quib
