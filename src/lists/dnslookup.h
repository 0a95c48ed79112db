#pragma once
// /dns: one lookup at a time of a host name, a dotted address or the host of
// a nick, reported in the status window. The completion comes back through
// the frame's message. Main thread only.

#include <cstdint>
#include <string>

#include "app/windowservices.h"

namespace quib {

// The name or address being resolved; empty while idle. An address request
// for a nick fills it with the nick's address.
extern std::string raddr;

// /dns with its one word (a host, an address or a nick) in the window.
int dnsrequest(Hwnd window, const std::string& what);
// Starts the lookup of raddr (the part after an "@"), cancelling any pending one.
void DoResolveD();
// The lookup's completion: handle and the word holding its error.
void DoResolvedD(std::intptr_t handle, std::intptr_t word);

// A new connection: a nick's lookup that waited for its WHOIS waits no more.
void forgetAddressWait();

void resetDns();

}  // namespace quib
