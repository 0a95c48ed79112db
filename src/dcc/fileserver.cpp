// The file server: start-up, the peer's commands, the paged output and the
// idle time-out.
#include "dcc/fileserver.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/entrypoints.h"
#include "app/print.h"
#include "config/options.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/transfer.h"
#include "net/socket.h"
#include "remote/masks.h"
#include "util/text.h"

namespace quib {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMostWords = 11;
constexpr std::size_t kMostFileRead = 255;
constexpr int kMostGets = 20;
constexpr int kWarnBefore = 30;
constexpr std::size_t kWideEntry = 15;
constexpr std::size_t kSizeColumn = 23;
constexpr const char* kUsage = "Use: cd dir ls get read help exit\n";

bool warningOpen = false;

long long now() { return std::time(nullptr); }

bool serving(const ChatSession& rec) { return rec.fileServer && rec.state != ChatState::Idle; }

// Writes what an earlier write left; true when nothing is left.
bool flush(ChatSession* rec) {
  if (rec->pendingLine.empty()) return true;
  const long sent = netSend(rec->socket, rec->pendingLine);
  if (sent == NetWouldBlock) return false;
  if (sent < 0) {
    cwerr("Error sending data!", rec);
    return false;
  }
  rec->pendingLine.erase(0, static_cast<std::size_t>(sent));
  return rec->pendingLine.empty();
}

// Writes text after what an earlier write left. True when text was taken:
// a part the socket had no room for goes out first at the next chance, so
// the peer never sees a line twice or cut.
bool dss(ChatSession* rec, std::string_view text) {
  if (!flush(rec)) return false;
  if (text.empty()) return true;
  rec->pendingLine.assign(text);
  flush(rec);
  return chatalive(rec) && rec->state == ChatState::Open;
}

void reply(ServedFolder& f, std::string text) {
  f.workText = std::move(text);
  f.step = ServeStep::Reply;
}

bool inside(const fs::path& path, const fs::path& root) {
  const auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

bool plainname(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

// The entry of the current folder called name, ignoring case (the exact
// name first), as its real path; nothing when absent or when it resolves
// outside the served folder (a link to elsewhere).
std::optional<fs::path> lookup(const ServedFolder& f, std::string_view name) {
  if (!plainname(name)) return std::nullopt;
  const fs::path folder(f.currentDir);
  std::error_code error;
  fs::path found = folder / std::string(name);
  if (!fs::exists(fs::symlink_status(found, error))) {
    found.clear();
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error))
      if (equalsIgnoreCase(it->path().filename().string(), name)) {
        found = it->path();
        break;
      }
    if (found.empty()) return std::nullopt;
  }
  fs::path real = fs::canonical(found, error);
  if (error || !inside(real, f.rootDir)) return std::nullopt;
  return real;
}

bool regularfile(const std::optional<fs::path>& path) {
  std::error_code error;
  return path && fs::is_regular_file(*path, error);
}

std::string basename(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

void docd(ChatSession* rec, const std::vector<std::string>& words) {
  ServedFolder& f = rec->served;
  const std::string arg = words.size() > 1 ? words[1] : std::string();
  if (startsWithIgnoreCase(words[0], "cd..") || arg.starts_with("..")) {
    const fs::path up = fs::path(f.currentDir).parent_path();
    f.currentDir = inside(up, f.rootDir) ? up.string() : f.rootDir;
  } else if (!arg.empty() && arg != ".") {
    if (arg.find_first_of("\\/.") != std::string::npos) return reply(f, "Invalid format.\n");
    const auto folder = lookup(f, arg);
    std::error_code error;
    if (!folder || !fs::is_directory(*folder, error)) return reply(f, "Invalid directory.\n");
    f.currentDir = folder->string();
  }
  const auto info = lookup(f, "dirinfo.srv");
  if (regularfile(info)) {
    f.workText = info->string();
    f.fileSize = 0;
    f.step = ServeStep::OpenFile;
  } else {
    f.step = ServeStep::Prompt;
  }
}

struct Entry {
  std::string name;
  bool folder;
  std::uint64_t size;
};

std::string sizetext(const ServedFolder& f, std::uint64_t size) {
  if (f.sizesInBytes || size <= 1000) return fmt::sprintf("%llub", static_cast<unsigned long long>(size));
  return fmt::sprintf("%lluk", static_cast<unsigned long long>(size / 1000));
}

void BuildDirList(ServedFolder& f, const std::string& mask) {
  f.listing.clear();
  f.listing.push_back(fmt::sprintf("[%s/%s]\n", f.currentDir, mask.empty() ? "*" : mask));
  std::vector<Entry> entries;
  if (f.currentDir != f.rootDir && mask.empty()) entries.push_back({"..", true, 0});
  std::error_code error;
  for (auto it = fs::directory_iterator(f.currentDir, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!mask.empty() && !findmatch(mask, name)) continue;
    if (equalsIgnoreCase(name, "dirinfo.srv")) continue;
    const auto real = lookup(f, name);
    if (!real) continue;
    std::error_code e;
    const fs::file_status status = fs::status(*real, e);
    if (fs::is_directory(status)) {
      entries.push_back({name, true, 0});
    } else if (fs::is_regular_file(status)) {
      const std::uintmax_t size = fs::file_size(*real, e);
      entries.push_back({name, false, e ? 0 : static_cast<std::uint64_t>(size)});
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return compareIgnoreCase(a.name, b.name) < 0;
  });
  std::vector<std::string> shown;
  for (const Entry& e : entries) {
    if (e.folder) {
      std::string upper = e.name;
      for (char& c : upper) c = upperAscii(c);
      shown.push_back(upper);
    } else if (f.wideList) {
      shown.push_back(toLower(e.name));
    } else {
      std::string line = e.name + "  ";
      const std::string size = sizetext(f, e.size);
      if (line.size() + size.size() < kSizeColumn) line.append(kSizeColumn - line.size() - size.size(), ' ');
      shown.push_back(toLower(line + size));
    }
  }
  if (f.wideList) {
    std::string line;
    int inLine = 0;
    for (std::string& entry : shown) {
      if (entry.size() < kWideEntry) entry.append(kWideEntry - entry.size(), ' ');
      line += inLine ? "  " + entry : entry;
      if (++inLine == f.columns) {
        f.listing.push_back(line + "\n");
        line.clear();
        inLine = 0;
      }
    }
    if (inLine) f.listing.push_back(line + "\n");
  } else {
    for (const std::string& entry : shown) f.listing.push_back(entry + "\n");
  }
  f.listing.push_back("End of list.\n");
  f.step = ServeStep::Listing;
}

void dodir(ServedFolder& f, const std::vector<std::string>& words) {
  f.wideList = equalsIgnoreCase(words[0], "ls");
  std::string mask;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& arg = words[i];
    if (equalsIgnoreCase(arg, "/w")) {
      f.wideList = true;
    } else if (equalsIgnoreCase(arg, "-b")) {
      f.sizesInBytes = true;
    } else if (equalsIgnoreCase(arg, "-k")) {
      f.sizesInBytes = false;
    } else if (arg.starts_with("-")) {
      const long long n = toNumber(std::string_view(arg).substr(1));
      if (n >= 1 && n <= 9) f.columns = static_cast<int>(n);
    } else {
      const std::string name = basename(arg);
      const std::size_t dot = name.rfind('.');
      if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) mask = name;
    }
  }
  BuildDirList(f, mask);
}

void doget(ChatSession* rec, const std::vector<std::string>& words) {
  ServedFolder& f = rec->served;
  if (words.size() < 2) return reply(f, "No filename specified.\n");
  const auto file = lookup(f, basename(words[1]));
  if (!regularfile(file)) return reply(f, "Invalid filename.\n");
  if (sendsTo(rec->nick) >= f.maxGets) return reply(f, "Max. number of gets in progress.\n");
  const std::string nick = rec->nick;
  DoDCCSend(nick, file->string(), rec->fromRemote);
}

void doread(ServedFolder& f, const std::vector<std::string>& words) {
  std::size_t at = 1;
  if (words.size() > 1 && words[1].starts_with("-")) {
    f.pageLines = static_cast<int>(std::clamp<long long>(toNumber(words[1].substr(1)), 5, 50));
    at = 2;
  }
  if (words.size() <= at) return reply(f, "No filename specified.\n");
  const std::string& name = words[at];
  if (name.find_first_of("\\/") != std::string::npos) return reply(f, "Invalid format.\n");
  const auto file = lookup(f, name);
  std::error_code error;
  const std::uintmax_t size = regularfile(file) ? fs::file_size(*file, error) : 0;
  if (!regularfile(file) || error || size == 0)
    return reply(f, "Unable to access specified file.\n");
  f.fileSize = size;
  f.workText = file->string();
  f.step = ServeStep::OpenFile;
}

// The next line of the file being shown, at most 255 bytes; empty at its end.
std::string nextline(ServedFolder& f) {
  std::string line;
  for (int c; line.size() < kMostFileRead && (c = f.file.get()) != std::char_traits<char>::eof();) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  f.fileRead += line.size();
  return line;
}

std::string pageprompt(const ServedFolder& f) {
  if (!f.fileSize) return "['C' for more, 'S' to stop]\n";
  return fmt::sprintf("[%llu%% read, 'C' for more, 'S' to stop]\n",
                      static_cast<unsigned long long>(f.fileRead * 100 / f.fileSize));
}

// A page is full: the prompt comes next.
void pagedone(ServedFolder& f) {
  if (f.pageCount < f.pageLines) return;
  f.pageCount = 0;
  f.step = ServeStep::PagePrompt;
}

}  // namespace

int startFileServer(std::string_view nick, int maxGets, const std::string& folder,
                    const std::string& welcome, bool remote) {
  if (fswarning) {
    warningOpen = true;
    bool always = true;
    const int choice = ws().askChoiceChecked(
        "Quib FileServer Warning",
        fmt::sprintf("You are about to initiate a FileServer session which will allow\n%s\n"
                     "to access information on your computer and hard disk!\n%s\n\n"
                     "Are you 100%% sure you want to do this?",
                     nick, folder),
        {"Yes, I know and trust this person", "No! Don't let this person access my computer!"}, 1,
        "Always show me this warning", always);
    warningOpen = false;
    fswarning = always;
    savefileserver();
    if (choice != 0) {
      Pp(statwin, "*** Fileserver session cancelled", kInfo);
      return 0;
    }
  }
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error) {
    Pp(statwin, "* /fserve: invalid directory", kFeedback);
    return 0;
  }
  const std::size_t before = szcs.size();
  const int offered = DoDCCChat(nick, 2, remote);
  if (szcs.size() == before) return 0;
  ServedFolder& f = szcs.back()->served;
  f.rootDir = f.currentDir = root.string();
  f.workText = welcome;
  f.maxGets = std::clamp(maxGets, 1, kMostGets);
  return offered;
}

bool fileServerWarningOpen() { return warningOpen; }

int fileServerSessions() {
  return static_cast<int>(
      std::count_if(szcs.begin(), szcs.end(), [](const auto& rec) { return serving(*rec); }));
}

bool fileServerWith(std::string_view nick) {
  return std::any_of(szcs.begin(), szcs.end(), [nick](const auto& rec) {
    return serving(*rec) && equalsIgnoreCase(rec->nick, nick);
  });
}

void serveopened(ChatSession* rec) {
  if (opt.lfe) chatevent(rec, "ON SERVOPEN");
  if (!chatalive(rec) || rec->state != ChatState::Open) return;
  rec->served.step = ServeStep::Banner;
  DoServeSend(rec);
}

void dofcommand(ChatSession* rec, std::string_view line) {
  ServedFolder& f = rec->served;
  if (f.step != ServeStep::Waiting && f.step != ServeStep::PageAnswer) return;
  const std::vector<std::string> words = blankWords(line, kMostWords);
  if (words.empty()) return;
  const std::string& command = words[0];
  if (f.step == ServeStep::PageAnswer) {
    if (equalsIgnoreCase(command, "c")) {
      f.step = ServeStep::FileLines;
    } else {
      f.file.close();
      f.step = ServeStep::Prompt;
    }
  } else if (startsWithIgnoreCase(command, "cd")) {
    docd(rec, words);
  } else if (equalsIgnoreCase(command, "dir") || equalsIgnoreCase(command, "ls")) {
    dodir(f, words);
  } else if (equalsIgnoreCase(command, "get")) {
    doget(rec, words);
    if (!chatalive(rec)) return;
  } else if (equalsIgnoreCase(command, "read")) {
    doread(f, words);
  } else if (equalsIgnoreCase(command, "help") || command == "?") {
    reply(f, kUsage);
  } else if (equalsIgnoreCase(command, "bye") || equalsIgnoreCase(command, "exit") ||
             equalsIgnoreCase(command, "quit")) {
    ChildClose(rec->window);
    return;
  } else {
    reply(f, "Invalid command.\n");
  }
  DoServeSend(rec);
}

void DoServeSend(ChatSession* rec) {
  while (chatalive(rec) && rec->state == ChatState::Open) {
    ServedFolder& f = rec->served;
    switch (f.step) {
      case ServeStep::Waiting:
      case ServeStep::PageAnswer:
        dss(rec, {});
        return;
      case ServeStep::Banner:
        if (!dss(rec, "Quib32 v4.52 File Server Vorlund\n")) return;
        f.step = f.workText.empty() ? ServeStep::Usage : ServeStep::OpenFile;
        break;
      case ServeStep::Usage:
        if (!dss(rec, "Use: cd dir ls get read help quit\n")) return;
        f.step = ServeStep::Prompt;
        break;
      case ServeStep::OpenFile:
        f.file.close();
        f.file.clear();
        f.file.open(f.workText, std::ios::binary);
        f.fileRead = 0;
        f.pageCount = 0;
        if (!f.file) {
          Print(rec->window, fmt::sprintf("[* Error opening file %s]", f.workText), kFeedback);
          f.step = ServeStep::Prompt;
        } else {
          f.step = ServeStep::FileLines;
        }
        break;
      case ServeStep::ResendLine:
        if (!dss(rec, f.workText)) return;
        f.step = ServeStep::FileLines;
        pagedone(f);
        break;
      case ServeStep::FileLines: {
        std::string line = nextline(f);
        if (line.empty()) {
          f.file.close();
          f.step = ServeStep::Prompt;
          break;
        }
        if (line.back() != '\n') line += '\n';
        ++f.pageCount;
        if (!dss(rec, line)) {
          if (!chatalive(rec)) return;
          f.workText = std::move(line);
          f.step = ServeStep::ResendLine;
          return;
        }
        pagedone(f);
        break;
      }
      case ServeStep::PagePrompt:
        if (!dss(rec, pageprompt(f))) return;
        f.step = ServeStep::PageAnswer;
        break;
      case ServeStep::Prompt:
        if (!dss(rec, fmt::sprintf("[%s]\n", f.currentDir))) return;
        f.step = ServeStep::Waiting;
        Print(rec->window, fmt::sprintf("[%s]", f.currentDir), kFeedback);
        break;
      case ServeStep::Reply:
        if (!dss(rec, f.workText)) return;
        f.step = ServeStep::Waiting;
        break;
      case ServeStep::Listing:
        while (!f.listing.empty()) {
          if (!dss(rec, f.listing.front())) return;
          f.listing.pop_front();
        }
        f.step = ServeStep::Waiting;
        break;
    }
  }
}

void tickfileservers() {
  std::vector<ChatSession*> servers;
  for (const auto& rec : szcs)
    if (serving(*rec)) servers.push_back(rec.get());
  const long long time = now();
  for (ChatSession* rec : servers) {
    if (!chatalive(rec)) continue;
    const long long idle = time - rec->lastActivity;
    ServedFolder& f = rec->served;
    if (opt.tod3 > kWarnBefore && idle >= opt.tod3 - kWarnBefore && idle <= opt.tod3 &&
        f.warnedFor != rec->lastActivity) {
      f.warnedFor = rec->lastActivity;
      if (rec->state == ChatState::Open && f.step == ServeStep::Waiting) {
        reply(f, "Closing Idle connection in 30 seconds...\n");
        DoServeSend(rec);
      }
    } else if (idle > opt.tod3) {
      rec->state = ChatState::Idle;
      Pp(statwin, fmt::sprintf("Fileserver to %s timed out...", rec->nick), kError);
      ChildClose(rec->window);
    }
  }
}

}  // namespace quib
