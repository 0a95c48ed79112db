#include "app/log.h"

#include "util/clock.h"

#include <fcntl.h>
#include <fmt/printf.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "app/framenumbers.h"
#include "app/print.h"
#include "config/profile.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr const char* kLoggingSection = "Logging";

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void forgetLogging(const std::string& key) {
  // A name from the network that would not make a sound key was never written.
  if (safeKey(key)) writeProfile(kLoggingSection, key, std::nullopt, szINI);
}

}  // namespace

std::string calendarTime() {
  return calendarText(std::time(nullptr), true).value_or("") + "\n";
}

int openlog(std::string_view name, int oldFile, bool append, bool header) {
  if (oldFile >= 0) closelog(oldFile);
  if (name.empty()) return -1;
  const std::string path = szLBF + std::string(name);
  std::error_code ignored;
  if (!szLBF.empty()) std::filesystem::create_directories(szLBF, ignored);
  // Logs hold private conversations: readable by the user only.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    if (statwin) Pp(statwin, fmt::sprintf("*** Unable to open log file: [%s]", name), kInfo);
    return -1;
  }
  if (header && !writeAll(fd, "Session Start: " + calendarTime())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void closelog(int file) {
  if (file < 0) return;
  writeAll(file, fmt::sprintf("Session Close: %s\n", calendarTime()));
  ::close(file);
}

bool logging(std::string_view name) {
  return safeKey(name) && !getProfile(kLoggingSection, name, "", 16, szINI).empty();
}

std::string loggingKey(const WindowRecord* rec) {
  if (rec->kind == WindowKind::Status) return "status";
  if (equalsIgnoreCase(rec->name, kMessageWindowName)) return "messages";
  std::string key(lastWord(rec->name));
  legalize(key);
  return key;
}

void logwindow(Hwnd window, bool announce, bool remember) {
  WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  const std::string file = makefname(rec, ".log");
  const std::string key = loggingKey(rec);
  if (rec->logFile >= 0) {
    forgetLogging(key);
    ws().checkWindowMenu(window, cmd::Logging, false);
    closelog(rec->logFile);
    rec->logFile = -1;
    Print(window, fmt::sprintf("* Logging for %s halted", rec->name), kFeedback);
    return;
  }
  rec->logFile = openlog(file, -1, true, true);
  if (rec->logFile < 0) {
    forgetLogging(key);
    ws().checkWindowMenu(window, cmd::Logging, false);
    return;
  }
  if (announce && statwin)
    Print(window, fmt::sprintf("* Logging %s to: [%s]", rec->name, file), kFeedback);
  if (remember && safeKey(key)) writeProfile(kLoggingSection, key, "on", szINI);
  ws().checkWindowMenu(window, cmd::Logging, true);
}

void savebuf(Hwnd window) {
  WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  if (rec->buffer.empty()) {
    ws().beep();
    return;
  }
  const auto chosen = ws().saveFileDialog("Quib Save Buffer to...", szLBF, makefname(rec, ".txt"));
  if (!chosen || chosen->empty()) return;
  const int fd = ::open(chosen->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  bool ok = fd >= 0;
  if (ok) {
    std::string chunk = "\n" + fmt::sprintf("%s buffer saved on %s", rec->name, calendarTime());
    for (const LineNode& line : rec->buffer) {
      chunk += line.text;
      chunk += '\n';
      if (chunk.size() >= 65536) {
        ok = writeAll(fd, chunk);
        chunk.clear();
        if (!ok) break;
      }
    }
    chunk += fmt::sprintf("End of %s buffer   %s", rec->name, calendarTime());
    ok = ok && writeAll(fd, chunk);
    ok = ::close(fd) == 0 && ok;
  }
  if (ok) {
    Pp(statwin, fmt::sprintf("*** %s buffer saved to file [%s]", rec->name, *chosen), kInfo);
  } else {
    Pp(statwin, fmt::sprintf("*** Error opening/writing to file [%s]", *chosen), kInfo);
    ws().beep();
  }
}

void clearbuf(Hwnd window, bool force) {
  WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  if (!force && ws().askYesNo("Please Confirm...", "Clear this text buffer?") != Answer::Yes)
    return;
  if (selectionActive(rec)) clearcp();
  rec->buffer.freelines();
  SetupScroll(rec, 1);
  ws().invalidate(window);
}

void logLine(WindowRecord* rec, std::string_view piece) {
  if (!rec || rec->logFile < 0) return;
  std::string line(piece);
  line += '\n';
  if (writeAll(rec->logFile, line)) return;
  // A full disk or a vanished folder ends logging quietly.
  ::close(rec->logFile);
  rec->logFile = -1;
  if (rec->handle) ws().checkWindowMenu(rec->handle, cmd::Logging, false);
}

}  // namespace quib
