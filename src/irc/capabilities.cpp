#include "irc/capabilities.h"

#include <algorithm>
#include <set>
#include <vector>

#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/entrylogin.h"
#include "config/profile.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/numericreply.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "util/base64.h"
#include "util/text.h"

namespace quib {

namespace {

// What this client acts on, in the order it asks for them.
constexpr std::string_view kWanted[] = {
    "multi-prefix", "userhost-in-names", "server-time", "away-notify", "account-notify",
    "extended-join", "chghost", "cap-notify", "message-tags",
};
// A request line stays well inside the server's 512 bytes.
constexpr std::size_t kRequestBytes = 400;
// AUTHENTICATE carries at most this much base64 per line.
constexpr std::size_t kSaslChunk = 400;
// Seconds a server may take to finish the negotiation before CAP END goes.
constexpr int kNegotiationLimit = 15;
// A server listing more than this is not believed beyond it.
constexpr std::size_t kMaxOffered = 1000;

struct Negotiation {
  CapSettings settings;
  bool open = false;          // CAP LS sent, CAP END not yet
  bool saslRunning = false;   // AUTHENTICATE PLAIN sent, no result yet
  int pendingRequests = 0;    // REQ lines not yet answered
  int secondsLeft = 0;
  std::set<std::string> offered, enabled;
};

Negotiation state;

void say(const std::string& text, int colour = kInfo) {
  if (WindowRecord* status = statusRecord()) Print(status, text, colour, {});
}

void end() {
  if (!state.open) return;
  state.open = false;
  state.saslRunning = false;
  Sendline("CAP END\r\n", 0);
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t blank = std::min(text.find(' ', pos), text.size());
    if (blank > pos) out.emplace_back(text.substr(pos, blank - pos));
    pos = blank + 1;
  }
  return out;
}

// "sasl=PLAIN,EXTERNAL" is offered as "sasl".
std::string capName(std::string_view item) {
  return toLower(item.substr(0, item.find('=')));
}

bool wantsSasl() {
  const CapSettings& s = state.settings;
  return !s.account.empty() && (s.external || !s.password.empty());
}

// Asks for whatever is offered and wanted but not on yet, in lines that fit.
void request() {
  std::vector<std::string> ask;
  for (std::string_view name : kWanted)
    if (state.offered.count(std::string(name)) && !state.enabled.count(std::string(name)))
      ask.emplace_back(name);
  if (wantsSasl() && state.offered.count("sasl") && !state.enabled.count("sasl"))
    ask.emplace_back("sasl");
  std::string line;
  auto flush = [&] {
    if (line.empty()) return;
    Sendline("CAP REQ :" + line + "\r\n", 0);
    ++state.pendingRequests;
    line.clear();
  };
  for (const std::string& name : ask) {
    if (line.size() + name.size() + 1 > kRequestBytes) flush();
    line += (line.empty() ? "" : " ") + name;
  }
  flush();
}

// Once every request is answered the logon goes on: SASL first when asked for.
void afterAnswers() {
  if (state.pendingRequests > 0 || !state.open || state.saslRunning) return;
  if (wantsSasl() && state.enabled.count("sasl")) {
    state.saslRunning = true;
    Sendline(state.settings.external ? "AUTHENTICATE EXTERNAL\r\n" : "AUTHENTICATE PLAIN\r\n", 0);
    return;
  }
  if (wantsSasl()) say("*** SASL: the server does not offer it; logging on without an account");
  end();
}

void saslFailed(const std::string& why) {
  say("*** SASL: " + why, kError);
  state.saslRunning = false;
  if (state.settings.disconnectOnSaslFailure) {
    state.open = false;
    DoDisconnect();
    return;
  }
  end();
}

void sendCredentials() {
  const CapSettings& s = state.settings;
  const std::string encoded = base64(s.account + '\0' + s.account + '\0' + s.password);
  for (std::size_t at = 0; at < encoded.size(); at += kSaslChunk)
    Sendline("AUTHENTICATE " + encoded.substr(at, kSaslChunk) + "\r\n", 0);
  // A last full chunk is followed by an empty one, so the server knows it ended.
  if (encoded.size() % kSaslChunk == 0) Sendline("AUTHENTICATE +\r\n", 0);
}

}  // namespace

Ircv3Switches ircv3switches() {
  return {equalsIgnoreCase(getProfile("IRCv3", "caps", "off", 10, szINI), "on"),
          equalsIgnoreCase(getProfile("IRCv3", "saslfailure", "continue", 20, szINI),
                           "disconnect")};
}

bool saveircv3switches(const Ircv3Switches& switches) {
  const Ircv3Switches was = ircv3switches();
  bool ok = true;
  if (switches.caps != was.caps)
    ok = writeProfile("IRCv3", "caps", switches.caps ? "on" : "off", szINI) && ok;
  if (switches.disconnectOnSaslFailure != was.disconnectOnSaslFailure)
    ok = writeProfile("IRCv3", "saslfailure",
                      switches.disconnectOnSaslFailure ? "disconnect" : "continue", szINI) &&
         ok;
  return ok;
}

CapSettings capSettingsForServer() {
  CapSettings s;
  const Ircv3Switches switches = ircv3switches();
  // A server reached over TLS is one of today's: it negotiates.
  s.negotiate = ServerTls || switches.caps;
  SaslLogin login = loadSaslLogin(szDesc);
  s.account = std::move(login.account);
  s.password = std::move(login.password);
  const bool certificate = !loadClientCert(szDesc).empty();
  s.external = ServerTls && certificate && !s.account.empty() && s.password.empty();
  s.disconnectOnSaslFailure = switches.disconnectOnSaslFailure;
  return s;
}

void beginCapabilities(const CapSettings& settings) {
  resetCapabilities();
  state.settings = settings;
  if (!settings.negotiate && settings.account.empty()) return;
  if (!settings.account.empty() && settings.password.empty() && !settings.external)
    say("*** SASL: no password is kept for this server's account; logging on without it");
  state.open = true;
  state.secondsLeft = kNegotiationLimit;
  Sendline("CAP LS 302\r\n", 0);
}

bool capEnabled(std::string_view name) {
  return state.enabled.count(std::string(name)) > 0;
}

void resetCapabilities() {
  state = Negotiation{};
}

void tickCapabilities() {
  if (!state.open || --state.secondsLeft > 0) return;
  say("*** The server did not finish its capability negotiation in time");
  end();
}

void cap(ServerLine& line) {
  // ":server CAP target SUB [*] :capabilities"
  const std::string sub = toLower(line.tk[3]);
  const bool more = line.tk[4] == "*" && line.tk.has(5);
  const std::vector<std::string> items = words(more ? line.tk[5] : line.tk[4]);
  if (sub == "ls" || sub == "new") {
    for (const std::string& item : items)
      if (state.offered.size() < kMaxOffered) state.offered.insert(capName(item));
    if (more) return;
    if (sub == "new" || state.open) request();
    if (sub == "ls") afterAnswers();
  } else if (sub == "ack") {
    std::string turnedOn;
    for (const std::string& item : items) {
      if (item.front() == '-') {
        state.enabled.erase(capName(std::string_view(item).substr(1)));
      } else {
        state.enabled.insert(capName(item));
        turnedOn += (turnedOn.empty() ? "" : " ") + capName(item);
      }
    }
    if (!turnedOn.empty()) say("*** Capabilities on: " + turnedOn);
    if (!more && state.pendingRequests > 0) --state.pendingRequests;
    afterAnswers();
  } else if (sub == "nak") {
    if (!more && state.pendingRequests > 0) --state.pendingRequests;
    afterAnswers();
  } else if (sub == "del") {
    for (const std::string& item : items) {
      state.offered.erase(capName(item));
      state.enabled.erase(capName(item));
    }
  } else if (sub == "list") {
    say("*** Capabilities on: " + (more ? line.tk[5] : line.tk[4]));
  }
}

void authenticate(ServerLine& line) {
  // "AUTHENTICATE +": the server waits for the credentials. PLAIN and
  // EXTERNAL expect nothing else from it; EXTERNAL answers with an empty
  // identity, the certificate's own.
  const std::string& challenge = line.tk[0] == "AUTHENTICATE" ? line.tk[1] : line.tk[2];
  if (!state.saslRunning) return;
  if (challenge != "+") {
    Sendline("AUTHENTICATE *\r\n", 0);
    saslFailed("the server sent a challenge the mechanism has no answer for");
    return;
  }
  if (state.settings.external)
    Sendline("AUTHENTICATE +\r\n", 0);
  else
    sendCredentials();
}

void welcomed() {
  // Registered: whatever was still open can no longer hold the logon.
  state.open = false;
  state.saslRunning = false;
}

namespace {

// 900 and 901 put the mask and the account ahead of their text, which says
// them again; a short line shows what it has.
int saslTextToken(const ServerLine& line, int wanted) {
  while (wanted > 3 && !line.tk.has(static_cast<std::size_t>(wanted))) --wanted;
  return wanted;
}

}  // namespace

void saslReply(ServerLine& line, int numeric) {
  switch (numeric) {
    case 900:  // logged in as
      showReply(line, numeric, saslTextToken(line, 5));
      break;
    case 908:  // the mechanisms the server has
      showReply(line, numeric, 3);
      break;
    case 903:
      showReply(line, numeric, 3);
      state.saslRunning = false;
      end();
      break;
    case 901:  // logged out
      showReply(line, numeric, saslTextToken(line, 4));
      break;
    case 902:
    case 904:
    case 905:
    case 906:
    case 907:
      showReply(line, numeric, 3);
      if (state.saslRunning) saslFailed("authentication failed");
      break;
    default:
      showReply(line, numeric, 3);
  }
}

void chghost(ServerLine& line) {
  if (line.tk.has(3) && opt.mil) changeaddress(line.sender(), line.tk[2] + "@" + line.tk[3]);
}

void quietly(ServerLine&) {}

}  // namespace quib
