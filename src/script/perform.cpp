#include "script/perform.h"

#include <optional>

#include "app/window.h"
#include "config/settings.h"
#include "script/evaluate.h"

namespace quib {

void doperform() {
  // A line may change the list itself (a reload of the settings, say).
  const LineList lines = szperform;
  for (const LineNode& line : lines) parseinput(statwin, line.text, std::nullopt, Mode::Script);
}

}  // namespace quib
