#pragma once
// TLS over a connected non-blocking socket, as a client. The TLS library
// stays inside net/tls.cpp; this is all the rest of the program sees of it.
// Sends and receives answer as netSend and netRecv do, and ask for the same
// readiness events. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quib {

enum class TlsProgress { Done, Waiting, Failed };

// What the check of the server's certificate found.
struct TlsVerdict {
  bool verified = false;    // a trusted issuer vouches for it, and it names the host
  std::string reasons;      // why not, as words for the user: "expired, self-signed"
  std::string fingerprint;  // SHA-256 of the certificate: "AB:CD:...", empty without one
};

class TlsClient {
 public:
  // host is the name or address the user gave: the certificate must name
  // it. certFile, when not empty, holds the client certificate and its key
  // (PEM) that the server may ask for.
  TlsClient(int sock, const std::string& host, const std::string& certFile);
  ~TlsClient();
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // Takes the handshake as far as the socket allows; Waiting asks for the
  // next readiness event of the socket.
  TlsProgress handshake();
  // Why setting up or the handshake failed, in one line.
  const std::string& error() const;
  // After the handshake: the certificate's check against the system's
  // certificate authorities (OpenSSL's default paths, so SSL_CERT_FILE and
  // SSL_CERT_DIR count) and the host.
  TlsVerdict verdict() const;

  // Takes what it can: the count taken, NetWouldBlock or NetFailed. Bytes it
  // could not hand on at once are kept and go out at the next flush.
  long send(std::string_view bytes);
  // Sends what waits from an earlier send; false when some still waits (a
  // writable event is asked for).
  bool flush();
  // The count read, 0 at the end of the stream, NetWouldBlock or NetFailed.
  long recv(char* into, std::size_t room);
  // Decrypted bytes wait that no readiness event will announce.
  bool buffered() const;
  // Tells the server the session ends; nothing waits for its answer.
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quib
