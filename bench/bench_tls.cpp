// Bulk bytes from a server over loopback, read as the server connection
// reads them (700 bytes a call): through TLS, beside the plain socket. The
// server runs on a thread of its own and sends 256 MiB; its certificate is
// made once with openssl. Counter: bytes per second of wall-clock time.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "net/linebuffer.h"
#include "net/socket.h"
#include "net/tls.h"
#include "support/tempdir.h"

namespace quib {

namespace {

// 268,435,456 bytes, which is exactly 4096 chunks of kChunk.
constexpr std::size_t kTotal = 256u << 20;
constexpr std::size_t kChunk = 64u << 10;

// The server's certificate and key, made once.
const test::TempDir& certificate() {
  static test::TempDir dir;
  // The initialiser of a local static runs on the first call only, so openssl is started once per
  // process however often the folder is asked for.
  static const bool made = [] {
    const std::string make = "cd '" + dir.folder() +
                             "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem "
                             "-out cert.pem -days 2 -subj /CN=localhost >/dev/null 2>&1";
    return std::system(make.c_str()) == 0;
  }();
  (void)made;
  return dir;
}

int listenOn(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at zero, so bind picks a free one; getsockname then reads it back for the
  // caller to connect to.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 1);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

int connectTo(int port) {
  // The socket connects while still blocking, so the connection stands when this returns. Only
  // then does it become non-blocking, which lets the reader get "would block" instead of stalling
  // inside a read.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Sends kTotal bytes to the one client, through TLS when tls.
void serve(int listener, bool tls) {
  const int client = ::accept(listener, nullptr, nullptr);
  const std::vector<char> chunk(kChunk, 'x');
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
  if (tls) {
    ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(ctx, certificate().path("cert.pem").c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(ctx, certificate().path("key.pem").c_str(), SSL_FILETYPE_PEM);
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) != 1) std::abort();
  }
  // The accepted socket is blocking, so a write normally takes the whole chunk and 4096 rounds end
  // exactly on kTotal. A failed write leaves the loop early, and the client notices by its byte
  // count.
  for (std::size_t sent = 0; sent < kTotal;) {
    const long n = tls ? SSL_write(ssl, chunk.data(), static_cast<int>(chunk.size()))
                       : ::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  if (ssl) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
    SSL_CTX_free(ctx);
  }
  ::close(client);
}

// Waits at most one second. The result of poll is not needed, because the callers loop and simply
// try their operation again, after a timeout too.
void waitFor(int fd, short events) {
  pollfd p{fd, events, 0};
  ::poll(&p, 1, 1000);
}

void BM_ServerBytes(benchmark::State& state) {
  const bool tls = state.range(0) != 0;
  // Makes the certificate before any timing starts and before a server thread asks for it.
  certificate();
  std::size_t total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int port = 0;
    const int listener = listenOn(&port);
    // The listener is already listening here, so the client can connect even if the thread has not
    // reached accept yet.
    std::thread server(serve, listener, tls);
    const int sock = connectTo(port);
    std::unique_ptr<TlsClient> session;
    if (tls) {
      session = std::make_unique<TlsClient>(sock, "localhost", "");
      // The handshake is repeated until it is done, with the clock stopped, so only the bulk
      // transfer is measured.
      for (TlsProgress p; (p = session->handshake()) != TlsProgress::Done;) {
        if (p == TlsProgress::Failed) std::abort();
        waitFor(sock, POLLIN | POLLOUT);
      }
    }
    state.ResumeTiming();
    char bytes[kServerLineMax];
    std::size_t got = 0;
    // Reads go on without polling while bytes arrive; poll is used only when the socket has run
    // dry. Any other result, the end of the stream or an error, ends the loop, and the total tells
    // the two apart.
    for (;;) {
      const long n = tls ? session->recv(bytes, sizeof bytes) : netRecv(sock, bytes, sizeof bytes);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
        continue;
      }
      if (n != NetWouldBlock) break;
      waitFor(sock, POLLIN);
    }
    state.PauseTiming();
    // The session was built on sock, so it goes before the descriptor is closed. Closing precedes
    // the join so that a server still blocked in sending is not waited for forever.
    session.reset();
    ::close(sock);
    server.join();
    ::close(listener);
    if (got != kTotal) state.SkipWithError("not every byte came");
    total += got;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
  state.SetLabel(tls ? "TLS" : "plain");
}
// Wall-clock time is used because the server works on another thread and the reader sleeps in
// poll, neither of which shows in this thread's CPU time.
BENCHMARK(BM_ServerBytes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

}  // namespace quib
