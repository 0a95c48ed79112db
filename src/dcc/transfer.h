#pragma once
// DCC sends and gets: their records, the offers and requests that start
// them, the byte streams with their acknowledgements, and how they end.
// Sizes and positions are 64-bit; acknowledgements on the wire are counts
// modulo 2^32, so files over 4 GiB complete too. Main thread only.

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"

namespace quib {

// Shared by both kinds: what the transfer window shows.
struct TransferShown {
  Hwnd window = 0;
  std::string directory;  // ends in "/"
  std::string fileName;
  std::string nick;
  std::string peerAddress;
  std::string previousMessage, currentMessage;
  std::uint64_t fileSize = 0;
  int lastPercent = 0;
  long long startTime = 0, endTime = 0;
  long long lastActivity = std::time(nullptr);
  int fileHandle = -1;
  int socket = -1;
  std::uint16_t port = 0;
};

enum class SendState { Idle = 0, Offered = 1, Sending = 2, TimedOut = 5 };

struct SendTransfer : TransferShown {
  SendState state = SendState::Idle;
  int packetSize = 512;
  bool fastSend = false;
  bool fromRemote = false;
  std::uint64_t acknowledged = 0;  // bytes of the file the peer confirmed
  std::uint64_t sentBytes = 0;     // position of the next byte to send
  std::uint64_t resumeMark = 0;    // asked by RESUME; then the base of the rate
  std::vector<char> packet;
  std::size_t pendingOffset = 0, pendingLength = 0;
  unsigned char ack[4] = {};  // an acknowledgement arrives in pieces at times
  int ackHave = 0;
};

enum class GetState { Idle = 0, Pending = 1, Receiving = 2, WaitingAccept = 3, TimedOut = 5 };

struct GetTransfer : TransferShown {
  GetState state = GetState::Idle;
  std::uint64_t received = 0;        // bytes of the file held
  std::uint64_t resumePosition = 0;  // asked for with RESUME; 0 for a new file
  bool connected = false;
  bool ackWaiting = false;  // an acknowledgement met a full socket
};

extern std::list<std::unique_ptr<SendTransfer>> szss;
extern std::list<std::unique_ptr<GetTransfer>> szgs;

SendTransfer* sval(Hwnd window);
GetTransfer* gval(Hwnd window);

// Offers each file of the tab-separated list to nick; the send dialog asks
// for what is missing when the user started it. 1 when every file went out.
int DoDCCSend(std::string_view nick, std::string_view files, bool fromRemote);
// Sends remote definitions started that are offered or sending.
int remoteSendsRunning();
// Sends to nick that are not idle (the file server's get limit).
int sendsTo(std::string_view nick);

// Requests from nick with their tokens (dcc/offer.h).
void dccsendrequest(std::string_view nick, const std::vector<std::string>& tokens);
void dccresumerequest(std::string_view nick, const std::vector<std::string>& tokens);
void dccacceptrequest(std::string_view nick, const std::vector<std::string>& tokens);
void donextget();

// The get folder: the one set, or "download/" in the program folder
// (created when first needed).
std::string getfolder();

// Whether a received file may be stored at path (its folder must exist).
bool receivable(const std::string& path);

// The window of a transfer closes: ends it; false when there was none.
bool endsend(Hwnd window);
bool endget(Hwnd window);
// A send offered or sending, or a get receiving or waiting for an ACCEPT.
bool transfersRunning();
// The same for the transfer of one window.
bool transferActive(Hwnd window);
// Once a second: time-outs, the pump, the times shown.
void ticksends();
void tickgets();
// Socket events of sends and gets.
void sendmessage(Hwnd window, int message, std::intptr_t sock, std::intptr_t word);
void getmessage(Hwnd window, int message, std::intptr_t sock, std::intptr_t word);
void resetSends();
void resetGets();

namespace dccmsg {
inline constexpr int GetConnected = 1039, GetReadable = 1040, GetWritable = 1041,
                     SendAccept = 1044, SendSocket = 1045;
}

}  // namespace quib
