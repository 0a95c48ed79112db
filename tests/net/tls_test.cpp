// The server connection over TLS: ngircd with its TLS listener and
// certificates the test makes with openssl, InspIRCd with client
// certificates and SASL through the test's own services, and scripted
// servers for what a TLS server should never do (talk plain text, close in
// the middle of the handshake, never answer).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/frame.h"
#include "app/log.h"
#include "app/window.h"
#include "config/entrylogin.h"
#include "config/profile.h"
#include "config/serverentry.h"
#include "irc/capabilities.h"
#include "net/connection.h"
#include "net/servertls.h"
#include "script/evaluate.h"
#include "support/ircserver.h"
#include "support/scriptedserver.h"
#include "support/serverfixture.h"
#include "util/base64.h"

namespace quib::test {
namespace {

// A certificate authority and server certificates signed by it (one good,
// one expired, one for another host) and one signed by itself; all share
// one key.
class Certificates {
 public:
  bool make() {
    const std::string d = dir_.folder();
    std::string script =
        "cd '" + d + "' && exec >log 2>&1 && " +
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem "
        "-days 2 -subj /CN=QuibTestCA && "
        "openssl req -newkey rsa:2048 -nodes -keyout key.pem -out req.csr "
        "-subj /CN=localhost && "
        "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\\n' > good.ext && "
        "printf 'subjectAltName=DNS:other.example\\n' > other.ext && " +
        sign("good.pem", "good.ext", "2") + " && " + sign("expired.pem", "good.ext", "-1") +
        " && " + sign("otherhost.pem", "other.ext", "2") + " && " +
        "openssl req -x509 -key key.pem -out selfsigned.pem -days 2 "
        "-subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout client.key -out client.crt "
        "-days 2 -subj /CN=alice && cat client.crt client.key > client.pem && "
        "openssl x509 -in client.crt -noout -fingerprint -sha256 > client.fp && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout stranger.key -out stranger.pem "
        "-days 2 -subj /CN=stranger && cat stranger.key >> stranger.pem && "
        "chmod 644 key.pem && mkdir nocerts";
    return std::system(script.c_str()) == 0;
  }
  std::string path(const std::string& name) const { return dir_.path(name); }
  std::string log() const { return dir_.read("log"); }
  // The client certificate's SHA-256 fingerprint as servers print it: lower
  // case, no colons.
  std::string clientFingerprint() const {
    const std::string line = dir_.read("client.fp");
    std::string out;
    for (std::size_t i = line.find('=') + 1; i < line.size(); ++i)
      if (std::isxdigit(static_cast<unsigned char>(line[i])))
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    return out;
  }

 private:
  static std::string sign(const std::string& out, const std::string& ext, const std::string& days) {
    return "openssl x509 -req -in req.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out " + out +
           " -days " + days + " -extfile " + ext;
  }
  TempDir dir_;
};

class TlsConnectionTest : public ServerTest {
 protected:
  static void SetUpTestSuite() {
    certs = new Certificates;
    made = certs->make();
  }
  static void TearDownTestSuite() {
    delete certs;
    certs = nullptr;
  }

  void SetUp() override {
    ServerTest::SetUp();
    ASSERT_TRUE(made) << certs->log();
    // Only the test's own authority vouches for servers.
    trustAuthority(true);
  }
  void TearDown() override {
    ServerTest::TearDown();
    ::unsetenv("SSL_CERT_FILE");
    ::unsetenv("SSL_CERT_DIR");
  }

  void trustAuthority(bool trusted) {
    ::setenv("SSL_CERT_FILE", certs->path(trusted ? "ca.pem" : "nocerts/none.pem").c_str(), 1);
    ::setenv("SSL_CERT_DIR", certs->path("nocerts").c_str(), 1);
  }

  // ngircd serving the certificate on its TLS port; the program points at
  // that port with "+" as the host given.
  bool serve(const std::string& cert, const std::string& host = "localhost") {
    ircd.tlsCert = certs->path(cert);
    ircd.tlsKey = certs->path("key.pem");
    if (!startNgircd()) return false;
    szHostName = host;
    Port = ircd.tlsPort();
    ServerTls = true;
    return true;
  }

  // A handshake on a loaded machine may take seconds; the wait ends as soon
  // as the attempt does.
  bool refused() {
    return runUntil([&] { return !Connecting && !Connected; }, 15000) && !shows(status, " 001 ");
  }
  // The last refusal in the status window.
  std::string refusal() const {
    std::string found;
    for (const std::string& line : lines(status))
      if (line.find("is refused") != std::string::npos) found = line;
    return found;
  }

  static inline Certificates* certs = nullptr;
  static inline bool made = false;
};

TEST_F(TlsConnectionTest, LogsOnOverTlsToAServerWhoseCertificateChecksOut) {
  int logons = 0;
  for (const char* host : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(host);
    ircd.stop();
    ASSERT_TRUE(serve("good.pem", host)) << ircd.error();
    ASSERT_TRUE(logOn("#tls")) << testing::PrintToString(lines(status));
    // The server itself tells how the link is encrypted, in its message of the day.
    EXPECT_EQ(count(status, "Connected using Cipher"), ++logons);
    // A server reached over TLS negotiates its capabilities.
    EXPECT_TRUE(capEnabled("multi-prefix"));
    EXPECT_TRUE(refusal().empty());
    DoDisconnect();
  }
}

TEST_F(TlsConnectionTest, ACertificateThatFailsItsCheckEndsTheAttemptWithItsReasons) {
  struct Case {
    const char* cert;
    bool authorityTrusted;
    const char* reason;
  } cases[] = {
      {"expired.pem", true, "expired"},
      {"otherhost.pem", true, "issued for another host"},
      {"selfsigned.pem", true, "self-signed"},
      {"good.pem", false, "unknown issuer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cert);
    ircd.stop();
    trustAuthority(c.authorityTrusted);
    ASSERT_TRUE(serve(c.cert)) << ircd.error();
    DoInitConnect(1);
    ASSERT_TRUE(refused()) << testing::PrintToString(lines(status));
    const std::string line = refusal();
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_NE(line.find("(SHA-256 "), std::string::npos) << line;
    EXPECT_EQ(lastRefusedCertificate().fingerprint.size(), 95u);
    EXPECT_TRUE(shows(status, "/trustcert"));
    // Nothing plain follows a refused certificate.
    EXPECT_FALSE(shows(status, "Disconnected"));
  }
}

TEST_F(TlsConnectionTest, ATrustedFingerprintLetsThatCertificateThroughAndNoOther) {
  ASSERT_TRUE(serve("selfsigned.pem"));
  DoInitConnect(1);
  ASSERT_TRUE(refused());
  const std::string fingerprint = lastRefusedCertificate().fingerprint;

  parseinput(status, "/trustcert", std::nullopt, Mode::Typed);
  EXPECT_EQ(trustedFingerprint("LOCALHOST"), fingerprint);
  EXPECT_NE(readFile("certificates.ini").find(fingerprint), std::string::npos);
  ASSERT_TRUE(logOn("#trusted")) << testing::PrintToString(lines(status));
  DoDisconnect();

  // Another certificate for the same host is checked as any other.
  ircd.stop();
  ASSERT_TRUE(serve("expired.pem"));
  DoInitConnect(1);
  ASSERT_TRUE(refused());
  EXPECT_TRUE(shows(status, "not the certificate you trusted"));

  parseinput(status, "/trustcert -r localhost", std::nullopt, Mode::Typed);
  EXPECT_EQ(trustedFingerprint("localhost"), "");
}

TEST_F(TlsConnectionTest, TrustCertRefusesWhatIsNoFingerprint) {
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"/trustcert", "no refused certificate to trust"},
      {"/trustcert irc.example.org AB:CD", "32 hexadecimal pairs"},
      {"/trustcert -r irc.example.org", "no certificate is trusted for irc.example.org"},
  };
  for (const auto& c : cases) {
    parseinput(status, c.line, std::nullopt, Mode::Typed);
    EXPECT_TRUE(shows(status, c.answer)) << c.line;
  }
  EXPECT_EQ(readFile("certificates.ini"), "");
}

TEST_F(TlsConnectionTest, AServerThatBreaksTheHandshakeEndsTheAttemptWithoutAPlainLogon) {
  const struct {
    const char* name;
    std::vector<ScriptStep> script;
    const char* message;
  } cases[] = {
      {"plain text",
       {{"", ":irc.test NOTICE * :*** Looking up your hostname\r\n", false}},
       "does not speak TLS"},
      // The start of a handshake record, and then nothing.
      {"closing mid-handshake",
       {{"", std::string("\x16\x03\x03\x00\x40\x02", 6), true}},
       "closed the connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    ASSERT_TRUE(server.listening());
    szHostName = "127.0.0.1";
    Port = server.port();
    ServerTls = true;
    DoInitConnect(1);
    ASSERT_TRUE(refused());
    EXPECT_TRUE(shows(status, c.message)) << testing::PrintToString(lines(status));
    EXPECT_EQ(server.raw().find("NICK"), std::string::npos);
  }
}

TEST_F(TlsConnectionTest, AServerThatNeverAnswersTheHandshakeIsGivenUp) {
  ScriptedServer server({});
  ASSERT_TRUE(server.listening());
  szHostName = "127.0.0.1";
  Port = server.port();
  ServerTls = true;
  DoInitConnect(1);
  ASSERT_TRUE(runUntil([&] { return serverTlsHandshaking(); }));
  for (int second = 0; second < 30 && Connecting; ++second) connectTick();
  EXPECT_FALSE(Connecting);
  EXPECT_TRUE(shows(status, "did not finish the handshake"));
}

// InspIRCd's TLS listener asks for the client's certificate and names its
// fingerprint at the logon, as networks that log on by certificate do.
class InspircdTlsTest : public TlsConnectionTest {
 protected:
  bool serve() {
    inspircd.tlsCert = certs->path("good.pem");
    inspircd.tlsKey = certs->path("key.pem");
    if (!inspircd.start()) return false;
    szHostName = "localhost";
    Port = inspircd.tlsPort();
    ServerTls = true;
    szDesc = "Insp";
    return true;
  }
  Inspircd inspircd;
};

TEST_F(InspircdTlsTest, TheEntrysClientCertificateIsPresentedAndTheCapabilitiesTaken) {
  ASSERT_TRUE(serve()) << inspircd.error();
  const std::string named = "client certificate fingerprint is " + certs->clientFingerprint();
  const struct {
    const char* what;
    std::string certificate;
    int named;
  } cases[] = {{"none", "", 0}, {"the entry's", certs->path("client.pem"), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(saveClientCert(szDesc, c.certificate));
    ASSERT_TRUE(logOn("#tls")) << testing::PrintToString(lines(status));
    EXPECT_TRUE(shows(status, "using TLS (SSL) cipher"));
    EXPECT_EQ(count(status, named), c.named) << testing::PrintToString(lines(status));
    // What InspIRCd offers over TLS and the program acts on.
    for (const char* cap : {"multi-prefix", "userhost-in-names", "server-time", "away-notify",
                            "account-notify", "extended-join", "chghost", "cap-notify"})
      EXPECT_TRUE(capEnabled(cap)) << cap;
    DoDisconnect();
  }
}

// Without services the SASL module has no one to log on with and offers
// nothing; the account then waits for another day.
TEST_F(InspircdTlsTest, WithoutServicesNoSaslIsOfferedAndTheLogonGoesOnWithoutTheAccount) {
  inspircd.sasl = true;
  ASSERT_TRUE(serve()) << inspircd.error();
  ASSERT_TRUE(saveSaslLogin(szDesc, {"alice", "s3cret"}));
  ASSERT_TRUE(logOn("#tls")) << testing::PrintToString(lines(status));
  EXPECT_TRUE(shows(status, "SASL: the server does not offer it"));
  EXPECT_FALSE(capEnabled("sasl"));
  EXPECT_FALSE(shows(status, "s3cret"));
}

// The test's own services linked to InspIRCd answer the logons its SASL
// module forwards, as a network's services do.
class InspircdServicesTest : public InspircdTlsTest {
 protected:
  bool serveWithServices() {
    inspircd.sasl = true;
    inspircd.accounts = {{"alice", "s3cret", certs->clientFingerprint()},
                         {"carol", longPassword, ""}};
    if (!serve()) return false;
    // Where the server puts an account, everyone on the network sees it.
    return other.connect(inspircd.port()) && other.logon("bob");
  }
  // The account the network names for the nick, "" when none.
  std::string accountOf(const std::string& nick) {
    other.send("WHOIS " + nick);
    const std::string head = " 330 bob " + nick + " ";
    std::string account;
    other.waitFor([&](const std::string& l) {
      const std::size_t at = l.find(head);
      if (at != std::string::npos) {
        const std::size_t from = at + head.size();
        account = l.substr(from, l.find(' ', from) - from);
      }
      return l.find(" 318 ") != std::string::npos;
    });
    return account;
  }
  // Whether a secret shows in the status window, the debug log or a window log.
  bool anywhere(const std::string& secret) {
    if (shows(status, secret)) return true;
    for (const auto& file : std::filesystem::directory_iterator(home))
      if (file.path().extension() == ".log" &&
          readFile(file.path().filename().string()).find(secret) != std::string::npos)
        return true;
    return false;
  }
  IrcClient other;
  // Long enough for the credentials to go in two chunks, which the server
  // passes on one by one.
  const std::string longPassword = std::string(300, 'p') + "-long";
};

TEST_F(InspircdServicesTest, SaslPlainLogsOnWithTheRightPasswordAndAFailureDoesAsSet) {
  ASSERT_TRUE(serveWithServices()) << inspircd.error();
  // PLAIN goes over the plain port as well: the account alone asks for it.
  szHostName = "127.0.0.1";
  Port = inspircd.port();
  ServerTls = false;
  parseinput(status, "/debug on", std::nullopt, Mode::Typed);
  parseinput(status, "/log on", std::nullopt, Mode::Typed);
  const struct {
    std::string account, password;
    const char* onFailure;
    bool success, loggedOn;
  } cases[] = {
      {"alice", "s3cret", "disconnect", true, true},
      {"carol", longPassword, "disconnect", true, true},
      {"alice", "wr0ng-pass", "continue", false, true},
      {"alice", "wr0ng-pass", "disconnect", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account + " " + c.password.substr(0, 10) + " " + c.onFailure);
    clearbuf(status, true);
    writeProfile("IRCv3", "saslfailure", std::string_view(c.onFailure), szINI);
    ASSERT_TRUE(saveSaslLogin(szDesc, {c.account, c.password}));
    joinstr = "#sasl";
    DoInitConnect(1);
    ASSERT_TRUE(runUntil([&] { return (Connected && !LoggingNick) || (!Connecting && !Connected); },
                         15000));
    ASSERT_EQ(Connected, c.loggedOn) << testing::PrintToString(lines(status));
    EXPECT_EQ(shows(status, "You are now logged in as " + c.account), c.success);
    EXPECT_EQ(shows(status, "SASL authentication successful"), c.success);
    EXPECT_EQ(shows(status, "*** SASL: authentication failed"), !c.success);
    if (c.loggedOn) {
      EXPECT_EQ(accountOf("alice"), c.success ? c.account : "");
      DoDisconnect();
    }
    EXPECT_TRUE(runUntil([&] { return !Connected && !Connecting; }));
    // The credentials' first chunk starts as this does, however it is cut.
    const std::string credentials = base64(c.account + '\0' + c.account + '\0' + c.password);
    for (const std::string& secret : {c.password, credentials.substr(0, 40)})
      EXPECT_FALSE(anywhere(secret)) << secret;
  }
  // The logs searched did take the logons.
  EXPECT_NE(readFile("debug.log").find(" 903 alice "), std::string::npos);
  EXPECT_NE(readFile("status.log").find("logged in as alice"), std::string::npos);
}

TEST_F(InspircdServicesTest, SaslExternalLogsOnByTheCertificatesFingerprint) {
  ASSERT_TRUE(serveWithServices()) << inspircd.error();
  const struct {
    const char* certificate;
    const char* account;  // "" when the services know no such fingerprint
  } cases[] = {{"client.pem", "alice"}, {"stranger.pem", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.certificate);
    // A certificate and an account without a password choose EXTERNAL.
    ASSERT_TRUE(saveSaslLogin(szDesc, {"alice", ""}));
    ASSERT_TRUE(saveClientCert(szDesc, certs->path(c.certificate)));
    ASSERT_TRUE(logOn("#external")) << testing::PrintToString(lines(status));
    const bool success = *c.account != 0;
    EXPECT_EQ(shows(status, "SASL authentication successful"), success);
    EXPECT_EQ(shows(status, "*** SASL: authentication failed"), !success);
    EXPECT_EQ(accountOf("alice"), c.account);
    DoDisconnect();
    ASSERT_TRUE(runUntil([&] { return !Connected && !Connecting; }));
    clearbuf(status, true);
  }
}

TEST_F(InspircdTlsTest, ACertificateFileThatHoldsNoCertificateEndsTheAttemptBeforeTheLogon) {
  ASSERT_TRUE(serve()) << inspircd.error();
  ASSERT_TRUE(saveClientCert(szDesc, certs->path("client.fp")));
  DoInitConnect(1);
  ASSERT_TRUE(refused());
  EXPECT_TRUE(shows(status, "cannot use the client certificate " + certs->path("client.fp")))
      << testing::PrintToString(lines(status));
  EXPECT_FALSE(shows(status, "using TLS (SSL) cipher"));
}

}  // namespace
}  // namespace quib::test
