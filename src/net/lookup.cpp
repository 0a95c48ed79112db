#include "net/lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

#include "net/neterror.h"
#include "net/netservices.h"
#include "util/text.h"

namespace quib {

namespace {

// One lookup. The worker thread fills result and error and hands the job
// back; the main thread reads them only after that hand-off. Both sides hold
// it, so whichever finishes last frees it.
struct Job {
  LookupHandle handle = 0;
  std::uint64_t platform = 0;  // the installation it was started under
  Hwnd target = 0;
  int message = 0;
  bool byAddress = false;
  bool bothFamilies = false;
  std::string name;
  std::uint32_t address = 0;
  LookupResult result;
  int error = 0;
};

// Main thread only: lookups whose completion is still wanted.
std::map<LookupHandle, std::shared_ptr<Job>> pending;
LookupHandle nextHandle = 1;
const Job* delivering = nullptr;

int lookupError(int gai) {
  switch (gai) {
    case EAI_NONAME:
      return NetHostNotFound;
    case EAI_AGAIN:
      return NetTryAgain;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
      return NetNoData;
    case EAI_MEMORY:
      return ENOMEM;
    case EAI_SYSTEM:
      return errno ? errno : NetNoRecovery;
    default:
      return NetNoRecovery;
  }
}

void fitResult(LookupResult& r) {
  r.name = cutTo(r.name, 255);
  std::size_t room = (kLookupResultSize - r.name.size() - 1) / 4;
  if (r.addresses.size() > room) r.addresses.resize(room);
}

void resolveName(Job& job) {
  addrinfo hints{};
  hints.ai_family = job.bothFamilies ? AF_UNSPEC : AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  int rc = ::getaddrinfo(job.name.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    job.error = lookupError(rc);
    return;
  }
  job.result.name = list->ai_canonname ? list->ai_canonname : job.name;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family == AF_INET6 && job.result.both.size() < kLookupBothMax) {
      NetAddress six;
      six.ipv6 = true;
      const auto* sa6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
      std::memcpy(six.v6.data(), &sa6->sin6_addr, six.v6.size());
      if (std::find(job.result.both.begin(), job.result.both.end(), six) == job.result.both.end())
        job.result.both.push_back(six);
    }
    if (a->ai_family != AF_INET) continue;
    std::uint32_t address =
        ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
    bool seen = false;
    for (std::uint32_t known : job.result.addresses) seen = seen || known == address;
    if (!seen) job.result.addresses.push_back(address);
    if (!seen && job.bothFamilies && job.result.both.size() < kLookupBothMax)
      job.result.both.push_back(NetAddress{false, address, {}});
  }
  ::freeaddrinfo(list);
  if (job.result.addresses.empty() && job.result.both.empty()) job.error = NetNoData;
}

void resolveAddress(Job& job) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(job.address);
  char host[NI_MAXHOST];
  int rc = ::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host,
                         nullptr, 0, NI_NAMEREQD);
  if (rc != 0) {
    job.error = lookupError(rc);
    return;
  }
  job.result.name = host;
  job.result.addresses.push_back(job.address);
}

// On the main thread, once the worker is done.
void complete(const std::shared_ptr<Job>& job) {
  auto it = pending.find(job->handle);
  if (it == pending.end()) return;  // cancelled
  pending.erase(it);
  if (!netplatform || netServicesInstalls() != job->platform) return;
  const Job* outer = delivering;  // a handler may run a nested event loop
  delivering = job.get();
  netplatform->deliver(job->target, job->message, job->handle, netWord(0, job->error));
  delivering = outer;
}

LookupHandle start(std::shared_ptr<Job> job) {
  job->handle = nextHandle++;
  job->platform = netServicesInstalls();
  pending[job->handle] = job;
  try {
    std::thread([job] {
      if (job->byAddress)
        resolveAddress(*job);
      else
        resolveName(*job);
      if (job->error == 0) fitResult(job->result);
      postToMainThread([job] { complete(job); });
    }).detach();
  } catch (const std::system_error&) {
    pending.erase(job->handle);
    return 0;
  }
  return job->handle;
}

}  // namespace

LookupHandle lookupName(const std::string& name, Hwnd target, int message, bool bothFamilies) {
  auto job = std::make_shared<Job>();
  job->bothFamilies = bothFamilies;
  job->target = target;
  job->message = message;
  job->name = name;
  return start(std::move(job));
}

LookupHandle lookupAddress(std::uint32_t address, Hwnd target, int message) {
  auto job = std::make_shared<Job>();
  job->target = target;
  job->message = message;
  job->byAddress = true;
  job->address = address;
  return start(std::move(job));
}

void cancelLookup(LookupHandle handle) {
  pending.erase(handle);
}

const LookupResult* lookupResult(LookupHandle handle) {
  if (delivering && delivering->handle == handle) return &delivering->result;
  return nullptr;
}

}  // namespace quib
