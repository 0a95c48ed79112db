#pragma once
// A poll loop whose deliveries a test collects, and loopback sockets to
// drive it. Needs no window system: the network layer stands alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/address.h"
#include "net/netservices.h"
#include "net/socket.h"
#include "support/pollloop.h"

namespace quib::test {

inline constexpr std::uint32_t kLoopback = 0x7F000001;

struct Delivered {
  Hwnd target;
  int message;
  std::intptr_t a;
  std::intptr_t word;
  unsigned event() const { return netEvent(word); }
  int error() const { return netError(word); }
};

class NetTest : public ::testing::Test {
 protected:
  NetTest() {
    loop.onDeliver = [this](Hwnd target, int message, std::intptr_t a, std::intptr_t b) {
      delivered.push_back({target, message, a, b});
      if (onEvent) onEvent(delivered.back());
    };
  }
  ~NetTest() override {
    for (int s : opened) netClose(s);
  }

  int track(int sock) {
    if (sock != NoSocket) opened.push_back(sock);
    return sock;
  }
  void forget(int sock) { std::erase(opened, sock); }

  // A socket listening on a free loopback port; the port in *port.
  int listener(std::uint16_t* port) {
    int s = track(netSocket());
    EXPECT_NE(s, NoSocket);
    EXPECT_TRUE(netBind(s, 0));
    EXPECT_TRUE(netListen(s));
    *port = static_cast<std::uint16_t>(netBoundPort(s));
    return s;
  }

  // The deliveries for sock (or for any socket when sock is -1) with the
  // given message.
  std::vector<Delivered> of(int sock, int message) const {
    std::vector<Delivered> out;
    for (const Delivered& d : delivered)
      if (d.message == message && (sock == -1 || d.a == sock)) out.push_back(d);
    return out;
  }

  // Runs until count deliveries of sock with message have arrived.
  bool waitFor(int sock, int message, std::size_t count = 1, int timeoutMs = 3000) {
    return loop.runUntil([&] { return of(sock, message).size() >= count; }, timeoutMs);
  }

  // A connected pair over loopback: client and the accepted server end,
  // with no events requested on either.
  void connectedPair(int* client, int* server) {
    std::uint16_t port;
    int l = listener(&port);
    *client = track(netSocket());
    loop.selectEvents(*client, 0, 1, NetConnect);
    ASSERT_TRUE(netConnect(*client, kLoopback, port));
    ASSERT_TRUE(waitFor(*client, 1));
    ASSERT_EQ(of(*client, 1)[0].error(), 0);
    loop.selectEvents(*client, 0, 0, 0);
    *server = track(netAccept(l));
    ASSERT_NE(*server, NoSocket);
    delivered.clear();
  }

  std::string receiveAll(int sock) {
    std::string got;
    char buf[4096];
    long n;
    while ((n = netRecv(sock, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    return got;
  }

  PollLoop loop;
  std::vector<Delivered> delivered;
  std::function<void(const Delivered&)> onEvent;
  std::vector<int> opened;
};

}  // namespace quib::test
