// Preloaded into the real program by killsave.py: counts the steps that
// change files in $QUIB_HOME (writes, syncs and renames of regular files)
// and, when $QUIB_KILL_AT is N, kills the process with SIGKILL just before
// step N. Without it, the number of steps is written to $QUIB_STEPS_FILE at
// exit, so the test knows how many points there are to kill at.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long steps = 0;

const char* home() {
  static const char* h = std::getenv("QUIB_HOME");
  return h;
}

bool inHome(const char* path) {
  return home() && path && std::strncmp(path, home(), std::strlen(home())) == 0;
}

bool fdInHome(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return inHome(target);
}

// Whether this step is the one to die at.
bool dies() {
  ++steps;
  static const char* at = std::getenv("QUIB_KILL_AT");
  return at && std::atol(at) == steps;
}

void die() {
  ::kill(::getpid(), SIGKILL);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

struct Report {
  ~Report() {
    if (const char* file = std::getenv("QUIB_STEPS_FILE"))
      if (FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%ld\n", steps);
        std::fclose(f);
      }
  }
} report;

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fdInHome(fd) && dies()) {
    // Half of it first: a temporary file cut off in the middle.
    real(fd, buffer, count / 2);
    die();
  }
  return real(fd, buffer, count);
}

extern "C" int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  if (fdInHome(fd) && dies()) die();
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  if (inHome(to) && dies()) die();
  return real(from, to);
}
