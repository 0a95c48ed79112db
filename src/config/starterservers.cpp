#include "config/starterservers.h"

namespace quib {

namespace {

// Each network's round-robin name, so the network picks the server.
constexpr const char* kStarters[] = {
    "Libera.ChatSERVER:irc.libera.chat:+6697GROUP:Libera",
    "OFTCSERVER:irc.oftc.net:+6697GROUP:OFTC",
    "EFnetSERVER:irc.efnet.org:+6697GROUP:EFnet",
    "DALnetSERVER:irc.dal.net:+6697GROUP:DALnet",
    "RizonSERVER:irc.rizon.net:+6697GROUP:Rizon",
    "EsperNetSERVER:irc.esper.net:+6697GROUP:EsperNet",
    "hackintSERVER:irc.hackint.org:+6697GROUP:hackint",
};

}  // namespace

LineList starterservers() {
  LineList list;
  for (const char* entry : kStarters) list.aline(entry, false, 0);
  return list;
}

}  // namespace quib
