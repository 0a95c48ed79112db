#pragma once
// The play queue of /play: text files sent line by line to a channel or
// nick, the head being the request that plays, one line per tick of timer
// 122. A line goes out as text, never evaluated, unless the request runs
// its lines as commands. Main thread only.

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

inline constexpr std::size_t kPlayTargetMax = 100;
inline constexpr std::size_t kPlayPathMax = 256;
inline constexpr std::size_t kPlayTopicMax = 100;
inline constexpr int kPlayDelay = 1000;
// A line of the file is cut here; the rest of it up to its line feed is skipped.
inline constexpr std::size_t kPlayLineMax = 700;

enum class PlayMode { WholeFile = 0, RandomLine = 1, OneLine = 2, Topic = 3 };

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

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
  std::unique_ptr<std::FILE, FileCloser> file;  // open while playing or paused
};

// The head plays.
extern std::list<PlayRequest> plf;

// How stopplay ends the head request.
enum class PlayEnd { Stopped = 0, Complete = 1, Silent = 2, ClearAll = 5 };

// Starts (or resumes) the head request: 0 when it started or there is
// nothing to play, 2 when the head cannot be played.
int playnext();
// One tick of timer 122: the next line of the head request.
void playtimer();
// Ends the head request with its message and starts the next one that can
// play; ClearAll empties the queue and starts nothing.
void stopplay(PlayEnd how);
// The server refused the name (no such nick or channel, cannot send):
// requests for it are dropped, the playing one with its message.
void checkplay(std::string_view name);
// The target of the request being played, empty when none.
std::string playTarget();

// Empties the queue and stops the play timer (a new connection, a lost one,
// shutdown, /play stop).
void clearplayqueue();

}  // namespace quib
