/*
 * Opens an address in the user's browser, trying the gentlest way first. browsable completes or
 * refuses the address, then OpenURL asks a running browser over DDE, and only when that fails
 * starts a program with the URL as its argument. If the start fails too, the options dialog is
 * brought up on the URL page.
 */
#include "lists/openurl.h"

#include <fmt/printf.h>

#include <array>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "app/windowservices.h"
#include "config/options.h"
#include "config/settings.h"
#include "script/startprogram.h"
#include "services/dde.h"
#include "util/text.h"

namespace quib {

namespace {

// The options dialog's URL Catcher page.
constexpr int kUrlOptionsPage = 7;

}  // namespace

std::optional<std::string> browsable(std::string_view address) {
  constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "ftp://",
                                                        "gopher://"};
  for (std::string_view scheme : kSchemes)
    if (startsWithIgnoreCase(address, scheme) && address.size() > scheme.size())
      return std::string(address);
  if (startsWithIgnoreCase(address, "www.") && address.size() > 4)
    return "http://" + std::string(address);
  if (startsWithIgnoreCase(address, "ftp.") && address.size() > 4)
    return "ftp://" + std::string(address);
  return std::nullopt;
}

bool OpenURL(std::string_view address) {
  const auto url = browsable(address);
  if (!url) {
    ws().beep();
    Pp(statwin, "*** Only http, https, ftp and gopher addresses open in the browser", kError);
    return false;
  }
  // A browser that offers its service opens the address itself.
  std::string answer;
  const std::string request =
      fmt::sprintf("\"%s\",\"\",%s,0x4,\"\",\"\",\"\"", *url, opt.unw ? "0x0" : "0xFFFFFFFF");
  if (doWWW("WWW_OpenURL", request, answer, DdeMode::Request, -1)) {
    // The address has already been handed over here, so a failed activation only beeps and the
    // result stays true.
    if (opt.anw && !doWWW("WWW_Activate", "0xFFFFFFFF,0x0", answer, DdeMode::Request, -1))
      ws().beep();
    return true;
  }
  // "unknown" is what a failed start leaves: the desktop's handler is tried again.
  const bool named = !szBrowser.empty() && !equalsIgnoreCase(szBrowser, "unknown");
  if (startprogram({named ? szBrowser : std::string("xdg-open"), *url})) return true;
  // This replaces the configured browser, so the next call goes to xdg-open unless szBrowser is
  // set again.
  szBrowser = "unknown";
  ws().beep();
  urloptions();
  return false;
}

void urloptions() {
  opt.optiontab = kUrlOptionsPage;
  ws().postCommand(cmd::Options);
}

}  // namespace quib
