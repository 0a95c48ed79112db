#pragma once
// Window logs and saved buffers.

#include <string>
#include <string_view>

#include "app/window.h"

namespace quib {

int openlog(std::string_view name, int oldFile, bool append, bool header);
void closelog(int file);
bool logging(std::string_view name);
std::string loggingKey(const WindowRecord* rec);
void logwindow(Hwnd window, bool announce, bool remember);
void savebuf(Hwnd window);
void clearbuf(Hwnd window, bool force);
// Writes one display line and a line feed to the window's log; a short write
// closes the log.
void logLine(WindowRecord* rec, std::string_view text);
// The C library's calendar form of the local time ("Tue Dec 22 11:18:43 2026\n").
std::string calendarTime();

}  // namespace quib
