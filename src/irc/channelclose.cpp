#include "irc/channelclose.h"

#include <fmt/printf.h>

#include "config/settings.h"
#include "irc/membership.h"
#include "irc/parser.h"
#include "net/connection.h"

namespace quib {

void leaveChannel(WindowRecord* rec) {
  if (Sock < 0 || rec->parted) return;
  rec->parted = true;
  parseline(fmt::sprintf(":%s!%s PART %s", szNickName[wnick], myuserhost, rec->name));
  Sendline(fmt::sprintf("PART %s\n", rec->name), 0);
}

}  // namespace quib
