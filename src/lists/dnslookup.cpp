#include "lists/dnslookup.h"

#include <fmt/printf.h>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "net/address.h"
#include "net/lookup.h"
#include "net/neterror.h"
#include "net/netservices.h"
#include "remote/addressrequests.h"

namespace quib {

std::string raddr;

namespace {

constexpr int kColour = 5;

LookupHandle DTaskHandle = 0;
bool byAddress = false;

}  // namespace

int dnsrequest(Hwnd window, const std::string& what) {
  if (!raddr.empty()) {
    Print(window, fmt::sprintf("*** Still trying to resolve %s", raddr), kColour);
    return 1;
  }
  if (what.empty()) {
    Print(window, "* /dns: insufficient parameters", kInfo);
    return 0;
  }
  raddr = what;
  if (what.find('.') != std::string::npos) {
    DoResolveD();
    return 1;
  }
  AddressRequest request;
  request.nick = what;
  request.action = AddressAction::Dns;
  if (!requestaddress(std::move(request))) {
    raddr.clear();
    return 0;
  }
  return 1;
}

void DoResolveD() {
  cancelLookup(DTaskHandle);
  DTaskHandle = 0;
  if (const std::size_t at = raddr.find('@'); at != std::string::npos) raddr.erase(0, at + 1);
  if (raddr.empty()) return;
  const std::optional<std::uint32_t> address = dottedToAddress(raddr);
  byAddress = address.has_value();
  DTaskHandle =
      byAddress ? lookupAddress(*address, 0, wm::DnsDone) : lookupName(raddr, 0, wm::DnsDone);
  if (DTaskHandle) {
    Print(statwin, fmt::sprintf("*** Looking up %s", raddr), kColour);
  } else {
    Print(statwin, fmt::sprintf("*** Unable to resolve %s", raddr), kColour);
    raddr.clear();
  }
}

void DoResolvedD(std::intptr_t handle, std::intptr_t word) {
  if (!DTaskHandle || handle != DTaskHandle) return;
  const LookupResult* result = lookupResult(handle);
  std::string answer;
  if (netError(word) == 0 && result) {
    if (byAddress)
      answer = result->name;
    else if (!result->addresses.empty())
      answer = addressToDotted(result->addresses.front());
  }
  if (answer.empty())
    Print(statwin, fmt::sprintf("*** Unable to resolve %s", raddr), kColour);
  else
    Print(statwin, fmt::sprintf("*** Resolved %s to %s", raddr, answer), kColour);
  raddr.clear();
  DTaskHandle = 0;
}

void forgetAddressWait() {
  if (!DTaskHandle) raddr.clear();
}

void resetDns() {
  cancelLookup(DTaskHandle);
  DTaskHandle = 0;
  raddr.clear();
}

}  // namespace quib
