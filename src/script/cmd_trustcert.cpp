// trustcert: trusts the certificate refused last for its server,
// trustcert host fingerprint: trusts that one, trustcert -r host: no longer.
// A trusted fingerprint lets the connection go on whatever the check of its
// certificate found; any other certificate of that server is still checked.
#include <fmt/printf.h>

#include "app/print.h"
#include "net/servertls.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

// "AB:CD:..." of 32 bytes, as the refusal shows it.
bool isFingerprint(std::string_view text) {
  if (text.size() != 32 * 3 - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hex = isDigit(c) || (lowerAscii(c) >= 'a' && lowerAscii(c) <= 'f');
    if (i % 3 == 2 ? c != ':' : !hex) return false;
  }
  return true;
}

}  // namespace

int dotrustcertcommand(CommandCall& call) {
  const Hwnd window = here(call);
  if (equalsIgnoreCase(call.word(1), "-r")) {
    const std::string& host = call.word(2);
    if (host.empty()) return fail(window, "* /trustcert: no server given", kFeedback);
    if (trustedFingerprint(host).empty())
      return fail(window, fmt::sprintf("* /trustcert: no certificate is trusted for %s", host),
                  kFeedback);
    if (!forgetFingerprint(host))
      return fail(window, fmt::sprintf("* /trustcert: cannot write %s", certificatesFile()),
                  kError);
    if (call.show)
      fail(window, fmt::sprintf("*** The certificate of %s is no longer trusted", host), kInfo);
    return 1;
  }
  RefusedCertificate chosen = lastRefusedCertificate();
  if (!call.word(1).empty()) chosen = {call.word(1), call.word(2)};
  if (chosen.host.empty())
    return fail(window, "* /trustcert: no refused certificate to trust", kFeedback);
  if (!isFingerprint(chosen.fingerprint))
    return fail(window, "* /trustcert: the fingerprint is 32 hexadecimal pairs joined by colons",
                kFeedback);
  if (!trustFingerprint(chosen.host, chosen.fingerprint))
    return fail(window, fmt::sprintf("* /trustcert: cannot write %s", certificatesFile()), kError);
  if (call.show)
    fail(window,
         fmt::sprintf("*** The certificate %s is trusted for %s", chosen.fingerprint, chosen.host),
         kInfo);
  return 1;
}

}  // namespace quib
