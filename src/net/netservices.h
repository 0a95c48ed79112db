#pragma once
// What the logic needs of the platform's event loop for sockets: readiness
// events and a way back to the main thread for work done on other threads.
// The Qt front end implements it with socket notifiers and queued calls; the
// tests implement it with a poll() loop. Sockets themselves are plain POSIX
// sockets in every build (net/socket.h).

#include <cstdint>
#include <functional>

#include "app/windowservices.h"

namespace quib {

// Readiness events, as a bit set in a request and one at a time in a message.
inline constexpr unsigned NetRead = 0x01;     // bytes (or the end of the stream) wait
inline constexpr unsigned NetWrite = 0x02;    // there is room to send again
inline constexpr unsigned NetAccept = 0x08;   // a listening socket has a peer waiting
inline constexpr unsigned NetConnect = 0x10;  // a non-blocking connect has finished
inline constexpr unsigned NetClose = 0x20;    // the peer closed, or the connection broke

// The word that comes with a socket event or a lookup completion: the event in
// the low 16 bits, an error code in the high 16 bits (0 when none). Socket
// errors are errno values; lookup errors are the codes of net/lookup.h.
inline std::intptr_t netWord(unsigned event, int error) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(error) & 0xFFFFu) << 16 |
                                    (event & 0xFFFFu));
}
inline unsigned netEvent(std::intptr_t word) {
  return static_cast<unsigned>(word) & 0xFFFFu;
}
inline int netError(std::intptr_t word) {
  return static_cast<int>((static_cast<std::uint32_t>(word) >> 16) & 0xFFFFu);
}

// How events are reported, identically on every platform (net/readiness.h
// holds the rules):
// - connect done: once, when the connect finishes, with SO_ERROR as the error;
//   a failed connect reports nothing more.
// - readable: whenever bytes wait, once per receive: after a readable event
//   the socket is not watched for reading until the logic calls netRecv. When
//   the peer closes, readable events go on until the bytes are drained, then
//   one closed event follows (recv then answers 0). A broken connection gives
//   closed with its error. A request without NetClose hears of the end of the
//   stream as one more readable event.
// - writable: once after a successful connect (or at once when requested on a
//   connected socket), then again only after a send that did not take all of
//   its bytes, when there is room.
// - incoming connection: when a peer waits, once per netAccept.
class NetServices {
 public:
  virtual ~NetServices() = default;

  // Asks for the given events on sock: each arrives on the main thread as
  // FrameMessage(message, sock, word) when target is 0, else as
  // ChildMessage(target, message, sock, word). A new request replaces the old
  // one; an empty one stops the events.
  virtual void selectEvents(int sock, Hwnd target, int message, unsigned events) = 0;
  // The logic consumed an event (received, accepted, or sent short): watch
  // for it again. Called by net/socket.cpp.
  virtual void rearm(int sock, unsigned events) = 0;
  // Runs task on the main thread from the event loop. Safe from any thread
  // while the platform is installed; other threads go through
  // postToMainThread, which knows whether it still is.
  virtual void post(std::function<void()> task) = 0;
  // Hands a message to the logic on the main thread: FrameMessage when target
  // is 0, else ChildMessage.
  virtual void deliver(Hwnd target, int message, std::intptr_t a, std::intptr_t b) = 0;
};

// The platform in use; set by main() or by a test through installNetServices.
extern NetServices* netplatform;
inline NetServices& ns() {
  return *netplatform;
}

// Installs the platform (nullptr removes it). An implementation removes
// itself when it is destroyed, so a thread that finishes late posts nowhere.
void installNetServices(NetServices* services);
// Counts installations, so work started under one platform is not delivered
// to the next (a test's lookup to the following test). Main thread only.
std::uint64_t netServicesInstalls();
// From any thread: posts task to the installed platform; false when none.
bool postToMainThread(std::function<void()> task);

}  // namespace quib
