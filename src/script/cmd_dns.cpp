// /dns: a host, an address or a nick's host looked up.
#include "lists/dnslookup.h"
#include "script/commandhandlers.h"

namespace quib {

int dodnscommand(CommandCall& call) {
  return dnsrequest(here(call), call.word(1));
}

}  // namespace quib
