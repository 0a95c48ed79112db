// Script text through substitution and conditions, never running a command:
// the text is cut into tokens, the conditions at its head are evaluated as
// if would, and the rest is substituted (identifiers, variables,
// parameters, "[ ]" groups). The first line is the parameter string.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/window.h"
#include "config/settings.h"
#include "fuzz/world.h"
#include "script/conditions.h"
#include "script/invocation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A command is cut well under this; longer inputs only cost time.
  if (size > 4096) return 0;
  quib::fuzz::freshWorld();
  quib::szvars.aline("%x 5", false, 0);
  quib::szvars.aline("%name bob", false, 0);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  const std::string_view parameters = input.substr(0, end);
  const std::string_view text =
      end == std::string_view::npos ? std::string_view() : input.substr(end + 1);

  quib::Invocation inv;
  inv.window = quib::statwin;
  inv.mode = quib::Mode::Script;
  inv.parameters = parameters;
  inv.hasParameters = true;
  quib::splitparameters(inv);
  inv.lines.emplace_back(text);
  inv.lineCount = 1;
  quib::loadline(inv, 0);

  quib::TokenList tokens;
  quib::cuttokens(text, tokens);
  if (quib::runconditions(inv, tokens, true) == quib::Branch::Run)
    quib::evaluatetokens(inv, tokens, true);
  quib::TokenList condition;
  tokens.clear();
  quib::cuttokens(text, tokens);
  if (quib::getnextcomparison(tokens, condition)) {
    quib::evaluatetokens(inv, condition, false);
    quib::evaluateif(condition);
  }
  quib::fuzz::drainServer();
  return 0;
}
