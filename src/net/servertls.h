#pragma once
// TLS on the server connection: the handshake between the finished TCP
// connect and the logon lines, the check of the server's certificate, the
// fingerprints the user trusts, and the connection's sends and receives,
// which go through TLS when the server was given a "+" port. Main thread
// only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

// Starts the handshake on the connected server socket.
void beginServerTls();
// The handshake is under way: the socket's events are its.
bool serverTlsHandshaking();
// A readiness event of the server socket during the handshake.
void serverTlsEvent(std::intptr_t word);
// Once a second: a server that never finishes its handshake is given up.
void serverTlsTick();
// Ends the session (close_notify) before the socket closes.
void endServerTls();

// The connection's bytes, through TLS when it has it; as netSend, netRecv.
long serverSend(std::string_view bytes);
long serverRecv(char* into, std::size_t room);
// Sends what TLS still holds; false while some waits.
bool serverFlush();
// Received bytes wait inside TLS that no socket event will announce.
bool serverBuffered();

// Fingerprints the user trusts, by host, kept in certificates.ini beside
// the servers file.
std::string certificatesFile();
std::string trustedFingerprint(std::string_view host);
bool trustFingerprint(std::string_view host, std::string_view fingerprint);
bool forgetFingerprint(std::string_view host);
// The certificate refused last, for trusting it without typing it out.
struct RefusedCertificate {
  std::string host, fingerprint;
};
const RefusedCertificate& lastRefusedCertificate();

// Back to a fresh start (tests).
void resetServerTls();

}  // namespace quib
