// Hands each DCC request to its kind.
#include "dcc/route.h"

#include "dcc/chat.h"
#include "dcc/offer.h"
#include "dcc/transfer.h"
#include "irc/messages.h"
#include "util/text.h"

namespace quib {

void dccrequest(ServerLine& line, std::string_view text) {
  const auto tokens = dcc::dcctokens(text);
  const std::string& keyword = tokens.size() > 1 ? tokens[1] : std::string();
  const std::string sender = cutTo(line.sender(), 55);
  if (equalsIgnoreCase(keyword, "CHAT"))
    dccchatrequest(sender, tokens);
  else if (equalsIgnoreCase(keyword, "SEND"))
    dccsendrequest(sender, tokens);
  else if (equalsIgnoreCase(keyword, "RESUME"))
    dccresumerequest(sender, tokens);
  else if (equalsIgnoreCase(keyword, "ACCEPT"))
    dccacceptrequest(sender, tokens);
  else
    unknownctcp(line);
}

}  // namespace quib
