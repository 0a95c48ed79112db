#include "net/servertls.h"

#include <fmt/printf.h>

#include <memory>

#include "app/print.h"
#include "app/window.h"
#include "config/entrylogin.h"
#include "config/profile.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/socket.h"
#include "net/tls.h"
#include "util/text.h"

namespace quib {

namespace {

// A server that accepts the connection but never finishes the handshake
// must not hold the logon for ever, whatever the retry settings say.
constexpr int kHandshakeSeconds = 30;
constexpr std::string_view kTrustedSection = "Trusted";

std::unique_ptr<TlsClient> session;
bool handshaking = false;
int secondsLeft = 0;
RefusedCertificate refused;

// The name a fingerprint is trusted under: the host as the user gave it.
std::string trustKey(std::string_view host) {
  return toLower(host);
}

// The certificate is good for this server, or the user trusts it: which.
bool accepted(const TlsVerdict& v) {
  if (v.verified) return true;
  const std::string trusted = trustedFingerprint(szCHN);
  if (!trusted.empty() && equalsIgnoreCase(trusted, v.fingerprint)) return true;
  refused = {szCHN, v.fingerprint};
  std::string line = fmt::sprintf("*** The certificate of %s is refused: %s", szCHN, v.reasons);
  if (!v.fingerprint.empty()) line += fmt::sprintf(" (SHA-256 %s)", v.fingerprint);
  Pp(statwin, line, kFeedback);
  if (!trusted.empty())
    Print(statwin, "*** It is not the certificate you trusted for this server", kFeedback);
  if (!v.fingerprint.empty())
    Print(statwin, "*** /trustcert trusts this certificate for this server from now on", kInfo);
  return false;
}

// The handshake failed or the certificate is refused: the same server would
// answer the same again, so no retry.
void giveUp(std::string_view message) {
  connectretries = 0;
  werr(message);
}

void finished() {
  handshaking = false;
  if (!accepted(session->verdict())) {
    giveUp("");
    return;
  }
  LogonLines();
}

void step() {
  switch (session->handshake()) {
    case TlsProgress::Done:
      finished();
      return;
    case TlsProgress::Waiting:
      return;
    case TlsProgress::Failed:
      handshaking = false;
      giveUp(fmt::sprintf("*** TLS with %s failed: %s", szCHN, session->error()));
      return;
  }
}

}  // namespace

void beginServerTls() {
  const std::string certFile = loadClientCert(szDesc);
  session = std::make_unique<TlsClient>(Sock, szCHN, certFile);
  handshaking = true;
  secondsLeft = kHandshakeSeconds;
  if (!session->error().empty()) {
    handshaking = false;
    giveUp(fmt::sprintf("*** TLS with %s failed: %s", szCHN, session->error()));
    return;
  }
  step();
}

bool serverTlsHandshaking() {
  return handshaking && session;
}

void serverTlsEvent(std::intptr_t) {
  // A broken connection shows in the handshake's own reads and writes,
  // which say it in the same words whichever event came first.
  if (serverTlsHandshaking()) step();
}

void serverTlsTick() {
  if (!serverTlsHandshaking() || --secondsLeft > 0) return;
  handshaking = false;
  werr(fmt::sprintf("*** TLS with %s failed: the server did not finish the handshake", szCHN));
}

void endServerTls() {
  if (session && !handshaking) session->close();
  session.reset();
  handshaking = false;
}

long serverSend(std::string_view bytes) {
  return session ? session->send(bytes) : netSend(Sock, bytes);
}

long serverRecv(char* into, std::size_t room) {
  return session ? session->recv(into, room) : netRecv(Sock, into, room);
}

bool serverFlush() {
  return !session || session->flush();
}

bool serverBuffered() {
  return session && session->buffered();
}

std::string certificatesFile() {
  const std::size_t slash = szServersFile.rfind('/');
  const std::string folder =
      slash == std::string::npos ? szPATH : szServersFile.substr(0, slash + 1);
  return folder + "certificates.ini";
}

std::string trustedFingerprint(std::string_view host) {
  return getProfile(kTrustedSection, trustKey(host), "", 200, certificatesFile());
}

bool trustFingerprint(std::string_view host, std::string_view fingerprint) {
  return writeProfile(kTrustedSection, trustKey(host), fingerprint, certificatesFile());
}

bool forgetFingerprint(std::string_view host) {
  return writeProfile(kTrustedSection, trustKey(host), std::nullopt, certificatesFile());
}

const RefusedCertificate& lastRefusedCertificate() {
  return refused;
}

void resetServerTls() {
  session.reset();
  handshaking = false;
  secondsLeft = 0;
  refused = {};
}

}  // namespace quib
