#pragma once
// Settings and list files that could not be written. A failed save is never
// silent: it is told on standard error at once and through the report the
// program sets at start-up (the status window while it exists), and the
// exit status says that changes were lost. Main thread only.

#include <string>

namespace quib {

// How a failure is told besides standard error; null: only there.
void setSaveFailureReport(void (*report)(const std::string& text));

// The outcome of writing a settings or list file. A failure is told once,
// until a later write of the same file succeeds.
void noteSave(const std::string& path, bool ok);

// Whether some file's last write failed: its changes are lost.
bool changesLost();

// Forgets every failure and the report (tests).
void resetSaveFailures();

}  // namespace quib
