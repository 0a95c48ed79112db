// Replies that finish the logon: a refused nick while logging on, and the end
// of the message of the day, after which the connect-time actions run once.
#include <fmt/printf.h>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/hooks.h"
#include "irc/numericreply.h"
#include "irc/parser.h"
#include "irc/rejoin.h"
#include "net/connection.h"
#include "net/sendline.h"

namespace quib {

namespace {

// No nick is left to try: the user is asked for one in the status window.
void newnick() {
  showstatusinfo(0);
  if (statwin) ws().setInputText(statwin, "/nick ");
  dobeeps(opt.times);
}

// 432, 433, 437 while logging on: try the alternative nick once, then ask.
// The server keeps us unregistered until some nick is accepted.
void nickRefused(ServerLine& line, int numeric) {
  if (LoggingNick && !NickError) {
    if (wnick == 0 && !szNickName[1].empty()) {
      wnick = 1;
      Sendline(fmt::sprintf("NICK :%s\n", szNickName[1]), 0);
      showstatusinfo(1);
    } else {
      newnick();
      NickError = true;
    }
  }
  line.BBlank = line.ABlank = true;
  showReply(line, numeric, 3);
}

// What the first end of the message of the day after connecting starts. A
// later MOTD command must not join or perform again, so the flag goes first.
void firstMotdActions() {
  FirstMOTD = false;
  if (opt.notify) listhooks::sendnotify(1);
  if (opt.pnoc) {
    const Hwnd had = CActive;
    CommandHandler(cmd::NotifyWindow);
    if (had && findhwnd(had)) ws().activate(had);
  }
  if (opt.pfoc) ws().postCommand(cmd::Join);
  if (!joinstr.empty()) {
    Sendline(fmt::sprintf("JOIN %s\n", joinstr), 1);
    joinstr.clear();
  }
  rejoinChannels();
  if (opt.perform) playhooks::doperform();
  lifecycle::announce(lifecycle::Moment::LogonDone);
}

void motdEnd(ServerLine& line, int numeric) {
  NickError = false;
  LoggingNick = false;
  if (FirstMOTD) firstMotdActions();
  if (numeric == 422) line.BBlank = true;
  line.ABlank = true;
  showReply(line, numeric, 3);
}

void nickCollision(ServerLine& line) {
  if (rawCarriesOn(line, 436)) Pp(statwin, "Nickname collision!", kError);
}

}  // namespace

bool logonReply(ServerLine& line, int numeric) {
  switch (numeric) {
    case 376:
    case 422:
      motdEnd(line, numeric);
      return true;
    case 432:
    case 433:
    case 437:
      nickRefused(line, numeric);
      return true;
    case 436:
      nickCollision(line);
      return true;
    default:
      return false;
  }
}

}  // namespace quib
