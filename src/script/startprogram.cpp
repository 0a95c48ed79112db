#include "script/startprogram.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace quib {

namespace {

bool runnable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file a program name stands for; empty when there is none. Searched
// here, before the fork, because only few calls are safe after it.
std::string findprogram(const std::string& name) {
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    if (dir.empty()) dir = ".";  // an empty PATH entry is the current folder
    const std::string candidate = fmt::format("{}/{}", dir, name);
    if (runnable(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

// In the program's own process: none of our sockets or files goes with it,
// and it starts with the signals as a fresh process has them.
[[noreturn]] void execprogram(const std::string& program, char* const* argv, int report) {
  ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::setsid();
  ::execv(program.c_str(), argv);
  const int error = errno;
  // The report pipe closes on a successful exec; bytes in it mean failure.
  if (::write(report, &error, sizeof error) < 0) {
  }
  ::_exit(127);
}

}  // namespace

bool startprogram(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return false;
  const std::string program = findprogram(args[0]);
  if (program.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  // A middle process starts the program and leaves at once: the program
  // then belongs to init, which reaps it.
  const pid_t middle = ::fork();
  if (middle == 0) {
    const pid_t child = ::fork();
    if (child == 0) execprogram(program, argv.data(), report[1]);
    ::_exit(child < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 1;
  if (middle > 0)
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  return middle > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

}  // namespace quib
