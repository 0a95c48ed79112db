#pragma once
// The play queue of /play: text files sent line by line to a channel or
// nick, the head being the request that plays. /play checks and queues the
// requests; reading the files on timer 122 comes with perform and play.
// Main thread only.

#include <list>
#include <string>

#include "app/windowservices.h"

namespace quib {

inline constexpr std::size_t kPlayTargetMax = 100;
inline constexpr std::size_t kPlayPathMax = 256;
inline constexpr std::size_t kPlayTopicMax = 100;
inline constexpr int kPlayDelay = 1000;

enum class PlayMode { WholeFile = 0, RandomLine = 1, OneLine = 2, Topic = 3 };

struct PlayRequest {
  Hwnd window = 0;          // where /play ran; its messages go there
  bool asCommands = false;  // the lines run as commands
  bool paused = false;      // pre-empted; continues where it stopped
  std::string target;       // channel or nick; empty: cancelled
  std::string path;
  std::string topic;  // a topic request: "[name]"
  long long fileSize = 0;
  long long bytesPlayed = 0;
  int lineNumber = 0;
  PlayMode mode = PlayMode::WholeFile;
  int delay = kPlayDelay;  // milliseconds between lines
};

// The head plays.
extern std::list<PlayRequest> plf;

// Empties the queue and stops the play timer (a new connection, a lost one,
// shutdown, /play stop).
void clearplayqueue();

}  // namespace quib
