#pragma once
// The DCC options as the options dialog edits them, and storing them with
// their limits. The dialog itself belongs to the front end, which installs
// it at start-up. Main thread only.

#include <string>

namespace quib {

struct DccOptionFields {
  int sendRequest = 0;  // 0 show the get dialog, 1 get automatically, 2 ignore
  bool minimizeGets = false;
  int chatRequest = 0;  // 0 show the chat dialog, 1 accept automatically, 2 ignore
  bool minimizeChats = false;
  int sends = 1, fileServers = 1;
  bool autoResume = false;
  bool fileServerWarning = true;
  std::string getFolder;
  bool beepSend = false, beepGet = false, beepChat = false;
  bool closeSend = false, closeGet = false, closeChat = false;
  int dialogTimeout = 5, transferTimeout = 5, fileServerTimeout = 5;
};

// What the dialog shows when it opens.
DccOptionFields dccoptionfields();
// OK: stores every field within its limits (counts at least 1, time-outs at
// least 5 seconds) and saves the folders, the options and the file-server
// warning. False when a save failed.
bool storedccoptions(const DccOptionFields& fields);

// Opens the options dialog (a beep until the front end has installed it).
void setDccOptionsDialog(void (*dialog)());
void showDccOptionsDialog();

}  // namespace quib
