#pragma once
// What a file server keeps for its peer: the folder tree it may browse,
// where the peer is in it, and the output it still has to write. Part of
// the chat record the server runs over.

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>

namespace quib {

enum class ServeStep {
  Waiting = 0,     // for a command
  Banner = 1,
  Usage = 2,
  OpenFile = 3,    // the file named in workText
  Prompt = 4,      // the folder prompt
  ResendLine = 5,  // the file's line in workText, then on with the file
  FileLines = 6,
  Reply = 7,       // workText
  Listing = 8,
  PagePrompt = 9,
  PageAnswer = 10,  // waiting for the answer to the page prompt
};

struct ServedFolder {
  std::string rootDir;     // resolved: every path served lies inside it
  std::string currentDir;  // resolved, inside rootDir
  std::string workText;
  std::ifstream file;      // the text file being shown
  std::uint64_t fileSize = 0;  // for the percentage; 0 shows none
  std::uint64_t fileRead = 0;
  int pageLines = 20, pageCount = 0;
  ServeStep step = ServeStep::Waiting;
  int columns = 4;
  int maxGets = 1;
  bool wideList = false;
  bool sizesInBytes = true;
  std::deque<std::string> listing;  // lines still to be written
  long long warnedFor = -1;  // the idle warning went out for this last activity
};

}  // namespace quib
