#pragma once
// Window logs and saved buffers. Logs live in the log folder szLBF and get
// the bytes as received, one display line per line.

#include <string>
#include <string_view>

#include "app/window.h"

namespace quib {

// Opens the log folder's file name (closing oldFile first), appending or
// emptying it, with a "Session Start" line when header is set; -1 on failure.
int openlog(std::string_view name, int oldFile, bool append, bool header);
// Writes the "Session Close" line and closes an open log.
void closelog(int file);
// Whether [Logging] asks for the window with this key to log when opened.
bool logging(std::string_view name);
// The window's [Logging] key: "status", "messages", else its last word legalized.
std::string loggingKey(const WindowRecord* rec);
// Starts or stops logging the window; announce prints the log's name,
// remember keeps the choice in [Logging].
void logwindow(Hwnd window, bool announce, bool remember);
void savebuf(Hwnd window);
// Empties the buffer; unless forced, only when the user confirms.
void clearbuf(Hwnd window, bool force);
// Writes one display line and a line feed to the window's log; a short write
// closes the log.
void logLine(WindowRecord* rec, std::string_view piece);
// The C library's calendar form of the local time ("Tue Dec 22 11:18:43 2026\n").
std::string calendarTime();

}  // namespace quib
