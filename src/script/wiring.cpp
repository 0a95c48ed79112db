// The interpreter's place in the program.
#include "script/wiring.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "irc/hooks.h"
#include "net/connection.h"
#include "script/aliases.h"
#include "script/evaluate.h"
#include "script/inputline.h"
#include "script/commands.h"
#include "script/perform.h"
#include "script/dragdrop.h"
#include "script/optionsform.h"
#include "script/playqueue.h"
#include "script/timers.h"

namespace quib {

void wireScript() {
  runCommandLine = [](Hwnd window, const std::string& command, const std::string& params) {
    parseinput(window, command,
               params.empty() ? std::nullopt : std::optional<std::string_view>(params),
               Mode::Script);
  };
  processInput = [](Hwnd window, const std::string& line) { ProcessEditbox(window, line, true); };
  inputHistory = [](Hwnd window, bool older) {
    older ? showprevbuf(findhwnd(window)) : shownextbuf(findhwnd(window));
  };
  nextMessageNick = showtabnick;
  pasteIntoInput = PasteEditbox;
  handleCommand(cmd::Aliases, showAliasEditor);
  tickTimers = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) timertick(local);
  };
  tickPlayback = playtimer;
  playhooks::checkplay = checkplay;
  playhooks::doperform = doperform;
  handleCommand(cmd::Options, showOptionsDialog);
  handleCommand(cmd::MdiOptions, showPlacementDialog);

  using lifecycle::Moment;
  lifecycle::subscribe(Moment::SettingsLoaded, loaddragdrop);
  lifecycle::subscribe(Moment::Connect, [] {
    unbanln.freelines();
    chantimer = 0;
    freetimers();
    clearplayqueue();
  });
  lifecycle::subscribe(Moment::Tick, [] {
    tickchantimer();
    if (connected()) tickunbanln();
  });
  lifecycle::subscribe(Moment::Disconnect, clearplayqueue);
  lifecycle::subscribe(Moment::Shutdown, [] {
    freetimers();
    clearplayqueue();
  });
}

}  // namespace quib
