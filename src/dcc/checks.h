#pragma once
// What a peer's offer may point the client at. Offers come from anyone on
// the network, so a file name never leaves the get folder, a received file
// never replaces one of the client's own, and an address or port never sends
// the client somewhere it should not connect to.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/address.h"

namespace quib::dcc {

// The plain file name to store an offered name under: everything up to the
// last "/" or "\" and a drive prefix are dropped. Nothing for the empty
// name, ".", "..", names starting with "." and names holding control bytes.
std::optional<std::string> peerfilename(std::string_view offered);

// Whether the client may connect to an offer's address and port: never to
// 0.0.0.0, 255.255.255.255, "::" or a multicast address, a port of 0, below
// 1024 or beyond 65535, nor to loopback (127.0.0.0/8, ::1) unless the
// server connection itself runs over loopback.
bool offeraddressok(const NetAddress& address, std::uint64_t port, bool serverOnLoopback);

// Whether a received file may be written at target: not one of the client's
// own files (ownFiles: settings, lists, scripts, logs) and not an ".ini" or
// ".hlp" file in the program folder. Paths are compared as the system
// resolves them, links included.
bool targetallowed(const std::string& target, const std::string& programFolder,
                   const std::vector<std::string>& ownFiles);

}  // namespace quib::dcc
