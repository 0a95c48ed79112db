// The evaluator: the entry rules (plain text or command), the command loop
// with its " | " pieces, the alias call, the $* loop and the dispatch to the
// command table.
#include "script/evaluate.h"

#include <fmt/printf.h>

#include <memory>
#include <new>

#include "app/print.h"
#include "app/recentnicks.h"
#include "app/window.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "script/aliases.h"
#include "script/conditions.h"
#include "script/invocation.h"
#include "script/jumps.h"
#include "script/scripthooks.h"
#include "util/text.h"

namespace quib {

bool breakRequested = false;

namespace {

// How often, in commands and jumps, the platform gets to deliver its
// events while a script runs; counted afresh for each script.
constexpr unsigned kPumpInterval = 64;
// A piece of plain text handed to the conversation.
constexpr std::size_t kPlainTextMax = 700;

bool breakReported = false;
unsigned pumpCountdown = kPumpInterval;

// The invocations running now, innermost last. An invocation's state stays
// for the next one at the same level, so that a script run again and again
// reuses its room instead of allocating it anew.
std::vector<std::unique_ptr<Invocation>>& invocations() {
  static auto* stack = new std::vector<std::unique_ptr<Invocation>>;
  return *stack;
}
std::size_t running = 0;

class InvocationScope {
 public:
  InvocationScope() {
    auto& stack = invocations();
    if (running == stack.size()) stack.push_back(std::make_unique<Invocation>());
    inv_ = stack[running++].get();
  }
  ~InvocationScope() { --running; }
  InvocationScope(const InvocationScope&) = delete;
  InvocationScope& operator=(const InvocationScope&) = delete;
  Invocation& get() { return *inv_; }

 private:
  Invocation* inv_;
};

// What was being made when memory ran out, for the one-line message.
struct Stage {
  const char* message = "";
  bool inWindow = false;
  int colour = kError;
};
Stage stage;

char commandcharacter() {
  return textValues.commandchar.empty() ? '/' : textValues.commandchar[0];
}

void copylines(Invocation& inv, const LineList& lines) {
  inv.lineCount = 0;
  for (const LineNode& node : lines) {
    if (inv.lineCount < inv.lines.size())
      inv.lines[inv.lineCount].assign(node.text);
    else
      inv.lines.emplace_back(node.text);
    ++inv.lineCount;
  }
}

void begin(Invocation& inv, Hwnd window, std::optional<std::string_view> parameters, Mode mode,
           int group, int depth, const AliasLine* current) {
  inv.window = window;
  inv.mode = mode;
  inv.depth = depth;
  inv.remote = mode == Mode::Remote;
  inv.group = group != 0;
  inv.braces = group;
  inv.current = current;
  inv.line = 0;
  inv.pieceCount = 0;
  inv.piece = 0;
  inv.hasParameters = parameters.has_value();
  assigncut(inv.parameters, parameters.value_or(""), kValueMax);
  inv.params.clear();
  inv.givenWords.clear();
  inv.labels.clear();
  inv.target.clear();
  inv.searching = false;
  inv.ifState = IfState::None;
  inv.blocksSeen = false;
  inv.answer.clear();
  inv.result = 0;
  inv.starLoop = false;
  inv.tokens.clear();
}

int plaintext(const Invocation& inv, std::string_view line) {
  return donormalmessage(inv.window, cutTo(line, kPlainTextMax), inv.remote) ? Continue : Stop;
}

// What a handler's answer means for the command list: a forward goto has
// stored its target and the list goes on.
int outcome(int result) {
  return result == GotoSearch ? Continue : result;
}

// Cuts the command into the argument vector: word 0 loses one "/", and a
// leading "." makes the command quiet. False when no name is left.
bool cutwords(Invocation& inv, std::string_view text) {
  allocating("*** Error allocating command memory");
  CommandCall& call = inv.call;
  call.window = inv.window;
  call.remote = inv.remote;
  call.show = true;
  call.invocation = &inv;
  call.words.clear();
  forEachWord(text, [&](std::string_view word) {
    call.words.emplace_back(word);
    return true;
  });
  if (call.words.empty()) return false;
  std::string& name = call.words[0];
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  if (!name.empty() && name[0] == '.') {
    call.show = false;
    name.erase(0, 1);
  }
  return !name.empty();
}

// The $* loop: the command runs once per parameter, each word starting with
// "$*" replaced by it. Running out of parameters ends the invocation.
int starloop(Invocation& inv) {
  allocating("*** Error allocating tertiary parse memory");
  const std::string command = inv.command;
  for (const std::string_view param : inv.params) {
    std::string line;
    for (std::size_t at = 0; at < command.size();) {
      if (command[at] == ' ') {
        line += ' ';
        ++at;
        continue;
      }
      const std::size_t blank = command.find(' ', at);
      const std::size_t end = blank == std::string::npos ? command.size() : blank;
      const std::string_view word = std::string_view(command).substr(at, end - at);
      if (word.substr(0, 2) == "$*")
        line += param;
      else
        line += word;
      at = end;
    }
    if (!cutwords(inv, line)) continue;
    const int result = runcommand(inv.call);
    if (result != Continue) return outcome(result);
  }
  return Stop;
}

// Runs the alias body in a nested invocation with the words after the
// alias name (and this invocation's parameters) as its parameters.
int callalias(Invocation& inv, const AliasLine& alias, std::string_view text) {
  allocating("*** Error allocating magic memory");
  const LineList body = alias.lines();
  if (body.empty()) return Continue;
  const std::size_t blank = text.find(' ');
  std::string parameters(
      skipblanks(blank == std::string_view::npos ? std::string_view() : text.substr(blank)));
  if (inv.hasParameters) {
    parameters += ' ';
    parameters += inv.parameters;
  }
  const Mode mode = inv.mode == Mode::Typed ? Mode::Script : inv.mode;
  const int result = nparseinput(inv.window, body, std::string_view(parameters), mode,
                                 alias.group() ? 1 : 0, inv.depth + 1, &alias);
  if (result == Stop || result == Halted || result == Returned) return result;
  if (result >= ReturnedValue) inv.result = result - ReturnedValue;
  return Continue;
}

// The joined command: an alias (unless it is the one running here, or the
// nesting is too deep), else the command table.
int lookup(Invocation& inv, std::string_view text) {
  if (text.empty()) return Continue;
  if (inv.depth < kMaxDepth) {
    const std::optional<AliasLine> alias = findalias(text);
    if (alias && !alias->sameAs(inv.current)) return callalias(inv, *alias, text);
  }
  if (!cutwords(inv, text)) return Continue;
  if (inv.starLoop) return starloop(inv);
  return outcome(runcommand(inv.call));
}

// A variable followed by "=" is an assignment: '%x = 5' runs as 'set %x 5'.
void assignment(TokenList& tokens) {
  if (tokens.size() < 2) return;
  const auto name = tokens.begin();
  const auto equals = std::next(name);
  if (name->state != TokenState::Pending || name->text.size() < 2 || name->text[0] != '%' ||
      equals->text != "=")
    return;
  tokens.erase(equals);
  tokens.insert(name, "set");
}

// Steps 1 to 13 for the current piece or line: answers Continue to go on
// with the next command, or the result that ends the invocation.
int runone(Invocation& inv) {
  inv.starLoop = false;
  if (inv.mode == Mode::Typed) {
    const std::string_view typed = skipblanks(inv.currentText());
    if (typed.empty() || typed == "/" || typed == "//") return Continue;
    if (typed.substr(0, 2) == "//") {
      inv.mode = Mode::Script;
      allocating("*** Error allocating facc memory");
      loadline(inv, inv.line);
    }
  }
  assigncut(inv.command, commandtext(inv.currentText()), kValueMax);
  if (inv.mode == Mode::Typed) return lookup(inv, inv.command);
  if (iscomment(inv.command)) return Continue;
  inv.braces += countbrackets(inv.command);
  if (!inv.command.empty() && inv.command[0] == ':') return labelline(inv, inv.command);
  if (inv.searching) return Continue;

  allocating("*** Error allocating token memory");
  inv.tokens.clear();
  inv.expansions = 0;
  cuttokens(inv.command, inv.tokens);
  const bool brackets = inv.command.find_first_of("[]") != std::string::npos;
  switch (runconditions(inv, inv.tokens, brackets)) {
    case Branch::Stop:
      return Stop;
    case Branch::Skip:
      return Continue;
    case Branch::Run:
      break;
  }
  assignment(inv.tokens);
  if (!evaluatetokens(inv, inv.tokens, brackets)) return Stop;
  jointokens(inv.tokens, inv.command);
  return lookup(inv, inv.command);
}

bool advance(Invocation& inv) {
  if (inv.pieceCount && inv.piece + 1 < inv.pieceCount) {
    ++inv.piece;
    return true;
  }
  if (inv.line + 1 >= inv.lineCount) return false;
  allocating("*** Error allocating facc memory");
  loadline(inv, inv.line + 1);
  return true;
}

int commandloop(Invocation& inv) {
  int result = Continue;
  for (;;) {
    result = runone(inv);
    if (result != Continue) break;
    if (breakpending()) {
      result = Stop;
      break;
    }
    if (inv.group && inv.braces < 1) break;
    if (!advance(inv)) break;
  }
  if (inv.searching) {
    reportstatus(fmt::sprintf("* /goto: \"%s\" not found", inv.target), kFeedback);
    return Stop;
  }
  return result;
}

// Entry rules for the first line: plain text, or a command with the
// command character turned into "/".
int run(Invocation& inv) {
  std::string& first = inv.lines[0];
  if (inv.mode == Mode::Literal) return plaintext(inv, first);
  const std::size_t start = first.find_first_not_of(' ');
  if (start == std::string::npos) return Stop;
  if (inv.mode == Mode::Typed || inv.mode == Mode::External) {
    if (first[start] == commandcharacter())
      first[start] = '/';
    else if (first[start] != '/')
      return plaintext(inv, first);
    if (inv.mode == Mode::External) inv.mode = Mode::Script;
  }
  allocating("*** Error allocating parameter memory");
  splitparameters(inv);
  allocating("*** Error allocating facc memory");
  loadline(inv, 0);
  return commandloop(inv);
}

}  // namespace

void loadline(Invocation& inv, std::size_t line) {
  inv.line = line;
  inv.piece = 0;
  const std::string_view content = inv.lines[line];
  inv.pieceCount = inv.mode != Mode::Typed && haspieces(content) && !iscomment(commandtext(content))
                       ? cutpieces(content, inv.pieces)
                       : 0;
}

void insertpieces(Invocation& inv, const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  if (inv.pieceCount == 0) {
    if (inv.pieces.empty()) inv.pieces.emplace_back();
    inv.pieces[0] = inv.lines[inv.line];
    inv.pieceCount = 1;
    inv.piece = 0;
  }
  if (inv.pieces.size() > inv.pieceCount) inv.pieces.resize(inv.pieceCount);
  inv.pieces.insert(inv.pieces.begin() + static_cast<std::ptrdiff_t>(inv.piece + 1), texts.begin(),
                    texts.end());
  inv.pieceCount = inv.pieces.size();
}

void allocating(const char* message, bool inWindow, int colour) {
  stage = {message, inWindow, colour};
}

void report(const Invocation& inv, std::string_view message, int colour) {
  Pp(findhwnd(inv.window) ? inv.window : statwin, message, colour);
}

void reportstatus(std::string_view message, int colour) {
  Pp(statwin, message, colour);
}

bool breakpending() {
  if (--pumpCountdown == 0) {
    pumpCountdown = kPumpInterval;
    pumpEvents();
  }
  if (!breakRequested) return false;
  if (!breakReported) {
    breakReported = true;
    reportstatus("* Break: command halted!", kError);
    ws().beep();
  }
  return true;
}

namespace {

int evaluate(Hwnd window, const LineList& lines, std::optional<std::string_view> parameters,
             const std::vector<std::string>* words, Mode mode, int group, int depth,
             const AliasLine* current) {
  if (lines.empty()) return Continue;
  const bool outermost = running == 0;
  if (outermost) {
    breakRequested = breakReported = false;
    pumpCountdown = kPumpInterval;
  }
  int result = Stop;
  try {
    allocating("*** Error allocating secondary parse memory");
    InvocationScope scope;
    Invocation& inv = scope.get();
    begin(inv, window, parameters, mode, group, depth, current);
    if (words) inv.givenWords = *words;
    copylines(inv, lines);
    result = run(inv);
    inv.tokens.clear();
  } catch (const std::bad_alloc&) {
    Pp(stage.inWindow && findhwnd(window) ? window : statwin, stage.message, stage.colour);
    result = Stop;
  }
  if (outermost) breakRequested = breakReported = false;
  return result;
}

}  // namespace

int nparseinput(Hwnd window, const LineList& lines, std::optional<std::string_view> parameters,
                Mode mode, int group, int depth, const AliasLine* current) {
  return evaluate(window, lines, parameters, nullptr, mode, group, depth, current);
}

namespace {

// The line as a list of one for the evaluator; false, said, without memory.
bool oneLine(std::string_view line, LineList& one) {
  try {
    one.aline(line, false, 0);
    return true;
  } catch (const std::bad_alloc&) {
    reportstatus("*** Error allocating primary parse memory", kError);
    return false;
  }
}

}  // namespace

int parseinput(Hwnd window, std::string_view line, std::optional<std::string_view> parameters,
               Mode mode) {
  LineList one;
  if (!oneLine(line, one)) return Stop;
  return nparseinput(window, one, parameters, mode, 0, 0, nullptr);
}

int parseinput(Hwnd window, std::string_view line, const std::vector<std::string>& words,
               Mode mode) {
  LineList one;
  if (!oneLine(line, one)) return Stop;
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return evaluate(window, one, joined, &words, mode, 0, 0, nullptr);
}

bool evaluating() {
  return running > 0;
}

bool getnickname(Hwnd window, std::string& out) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec) return false;
  if (rec->kind == WindowKind::Channel) {
    const std::vector<int> selected = ws().listSelection(window);
    const ChannelNicks nicks = channelNicks(rec);
    if (selected.empty() || selected.front() < 0 ||
        static_cast<std::size_t>(selected.front()) >= nicks.size())
      return false;
    out += nicks[static_cast<std::size_t>(selected.front())].nick;
    return true;
  }
  if (isMessageWindow(rec)) {
    if (nickln.empty()) return false;
    out += nickln.back().text;
    return true;
  }
  if (rec->kind == WindowKind::Query) {
    out += lastWord(rec->name);
    return true;
  }
  if (rec->kind == WindowKind::NotifyList) {
    const std::string entry = selectedNotify();
    if (entry.empty()) return false;
    out += entry;
    return true;
  }
  return false;
}

bool getchannelname(Hwnd window, std::string& out) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec || rec->kind != WindowKind::Channel) return false;
  out += rec->name;
  return true;
}

}  // namespace quib
