#include "net/neterror.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

namespace quib {

bool isWouldBlock(int code) {
  return code == EAGAIN || code == EWOULDBLOCK || code == EINPROGRESS || code == EALREADY;
}

std::string netErrorText(int code) {
  switch (code) {
    case 0:
      return "No error";
    case NetHostNotFound:
      return gai_strerror(EAI_NONAME);
    case NetTryAgain:
      return gai_strerror(EAI_AGAIN);
    case NetNoRecovery:
      return gai_strerror(EAI_FAIL);
    case NetNoData:
      return gai_strerror(EAI_NODATA);
    default:
      return std::strerror(code);
  }
}

}  // namespace quib
