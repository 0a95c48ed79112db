// TLS with OpenSSL 3. The library's own socket reads and writes go straight
// to the non-blocking socket; the readiness events are asked for again just
// as net/socket.cpp does for plain receives and sends.
#include "net/tls.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "net/netservices.h"
#include "net/socket.h"

namespace quib {

namespace {

// A context of its own for each session, so the certificate authorities
// are those the environment names now. The check itself is made after the
// handshake (verdict), so that a refusal can name its reasons and the
// fingerprint.
SSL_CTX* newContext() {
  SSL_CTX* c = SSL_CTX_new(TLS_client_method());
  if (!c) return c;
  SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
  SSL_CTX_set_default_verify_paths(c);
  SSL_CTX_set_mode(c, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // A server that drops the connection without close_notify has still ended it.
  SSL_CTX_set_options(c, SSL_OP_IGNORE_UNEXPECTED_EOF);
  return c;
}

void rearm(int sock, unsigned events) {
  if (netplatform) netplatform->rearm(sock, events);
}

// The words the user reads for a failed certificate check.
std::string reasonOf(int code) {
  switch (code) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return "expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return "not valid yet";
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return "issued for another host";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
      return "self-signed";
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return "unknown issuer";
    case X509_V_ERR_CERT_REVOKED:
      return "revoked";
    default:
      return X509_verify_cert_error_string(code);
  }
}

// The library's last error as words, and the queue emptied for the next call.
std::string libraryError() {
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code == 0) return {};
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : "TLS error";
}

}  // namespace

struct TlsClient::Impl {
  int sock = NoSocket;
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
  std::string error;
  std::vector<int> problems;  // the certificate check's findings, in order
  std::string unsent;         // bytes given to a write the socket could not take

  // Collects every finding of the check instead of stopping at the first.
  static int collect(int ok, X509_STORE_CTX* store) {
    if (!ok) {
      auto* s = static_cast<SSL*>(
          X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
      auto* self = s ? static_cast<Impl*>(SSL_get_app_data(s)) : nullptr;
      const int code = X509_STORE_CTX_get_error(store);
      if (self &&
          std::find(self->problems.begin(), self->problems.end(), code) == self->problems.end())
        self->problems.push_back(code);
    }
    return 1;
  }

  // A call that did not finish: whether to wait (asking for the event it
  // waits for) or give up.
  bool waits(int result) {
    switch (SSL_get_error(ssl, result)) {
      case SSL_ERROR_WANT_READ:
        return true;
      case SSL_ERROR_WANT_WRITE:
        rearm(sock, NetWrite);
        return true;
      default:
        return false;
    }
  }
};

TlsClient::TlsClient(int sock, const std::string& host, const std::string& certFile)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.sock = sock;
  ERR_clear_error();
  d.ctx = newContext();
  d.ssl = d.ctx ? SSL_new(d.ctx) : nullptr;
  if (!d.ssl || !SSL_set_fd(d.ssl, sock)) {
    d.error = "cannot set up TLS: " + libraryError();
    return;
  }
  SSL_set_app_data(d.ssl, &d);
  SSL_set_verify(d.ssl, SSL_VERIFY_NONE, &Impl::collect);
  in6_addr any;
  const bool address =
      inet_pton(AF_INET, host.c_str(), &any) == 1 || inet_pton(AF_INET6, host.c_str(), &any) == 1;
  if (address) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(d.ssl), host.c_str());
  } else {
    SSL_set1_host(d.ssl, host.c_str());
    SSL_set_tlsext_host_name(d.ssl, host.c_str());
  }
  if (!certFile.empty() &&
      (SSL_use_certificate_chain_file(d.ssl, certFile.c_str()) != 1 ||
       SSL_use_PrivateKey_file(d.ssl, certFile.c_str(), SSL_FILETYPE_PEM) != 1)) {
    d.error = "cannot use the client certificate " + certFile + ": " + libraryError();
    SSL_free(d.ssl);
    d.ssl = nullptr;
    return;
  }
  SSL_set_connect_state(d.ssl);
}

TlsClient::~TlsClient() {
  if (impl_->ssl) SSL_free(impl_->ssl);
  if (impl_->ctx) SSL_CTX_free(impl_->ctx);
}

TlsProgress TlsClient::handshake() {
  Impl& d = *impl_;
  if (!d.ssl) return TlsProgress::Failed;
  rearm(d.sock, NetRead);
  ERR_clear_error();
  const int result = SSL_do_handshake(d.ssl);
  if (result == 1) return TlsProgress::Done;
  if (d.waits(result)) return TlsProgress::Waiting;
  const int kind = SSL_get_error(d.ssl, result);
  const int code = errno;
  std::string why = libraryError();
  const bool closed = kind == SSL_ERROR_ZERO_RETURN || why == "unexpected eof while reading" ||
                      (kind == SSL_ERROR_SYSCALL &&
                       (result == 0 || code == 0 || code == ECONNRESET || code == EPIPE));
  if (closed)
    why = "the server closed the connection";
  else if (kind == SSL_ERROR_SYSCALL)
    why = netErrorText(code);
  else if (why == "wrong version number" || why == "packet length too long" ||
           why == "record layer failure")
    why = "the server does not speak TLS on this port (" + why + ")";
  d.error = why.empty() ? "the handshake failed" : why;
  return TlsProgress::Failed;
}

const std::string& TlsClient::error() const {
  return impl_->error;
}

TlsVerdict TlsClient::verdict() const {
  const Impl& d = *impl_;
  TlsVerdict v;
  X509* cert = d.ssl ? SSL_get1_peer_certificate(d.ssl) : nullptr;
  if (!cert) {
    v.reasons = "no certificate";
    return v;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (X509_digest(cert, EVP_sha256(), digest, &size) == 1) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned int i = 0; i < size; ++i) {
      if (i) v.fingerprint += ':';
      v.fingerprint += kHex[digest[i] >> 4];
      v.fingerprint += kHex[digest[i] & 0xF];
    }
  }
  X509_free(cert);
  for (const int code : d.problems) {
    const std::string reason = reasonOf(code);
    if (v.reasons.find(reason) != std::string::npos) continue;
    if (!v.reasons.empty()) v.reasons += ", ";
    v.reasons += reason;
  }
  v.verified = d.problems.empty() && SSL_get_verify_result(d.ssl) == X509_V_OK;
  if (!v.verified && v.reasons.empty())
    v.reasons = reasonOf(static_cast<int>(SSL_get_verify_result(d.ssl)));
  return v;
}

long TlsClient::send(std::string_view bytes) {
  Impl& d = *impl_;
  if (!d.ssl) return NetFailed;
  if (!flush()) return NetWouldBlock;
  if (bytes.empty()) return 0;
  ERR_clear_error();
  const int n = SSL_write(d.ssl, bytes.data(), static_cast<int>(bytes.size()));
  if (n > 0) return n;
  if (d.waits(n)) {
    // The library holds a record made of these bytes and must be given the
    // same bytes again: they count as taken and wait here until then.
    d.unsent.assign(bytes);
    rearm(d.sock, NetWrite);
    return static_cast<long>(bytes.size());
  }
  libraryError();
  return NetFailed;
}

bool TlsClient::flush() {
  Impl& d = *impl_;
  while (d.ssl && !d.unsent.empty()) {
    ERR_clear_error();
    const int n = SSL_write(d.ssl, d.unsent.data(), static_cast<int>(d.unsent.size()));
    if (n > 0) {
      d.unsent.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (d.waits(n))
      rearm(d.sock, NetWrite);
    else
      d.unsent.clear();  // the connection broke; its end is reported by the next receive
    return d.unsent.empty();
  }
  return true;
}

long TlsClient::recv(char* into, std::size_t room) {
  Impl& d = *impl_;
  if (!d.ssl) return NetFailed;
  rearm(d.sock, NetRead);
  ERR_clear_error();
  const int n = SSL_read(d.ssl, into, static_cast<int>(room));
  if (n > 0) return n;
  if (d.waits(n)) return NetWouldBlock;
  const int kind = SSL_get_error(d.ssl, n);
  libraryError();
  return kind == SSL_ERROR_ZERO_RETURN ? 0 : NetFailed;
}

bool TlsClient::buffered() const {
  return impl_->ssl && SSL_pending(impl_->ssl) > 0;
}

void TlsClient::close() {
  if (!impl_->ssl) return;
  ERR_clear_error();
  SSL_shutdown(impl_->ssl);
  ERR_clear_error();
}

}  // namespace quib
