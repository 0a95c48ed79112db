// DCC's place in the program.
#include "dcc/wiring.h"

#include "app/frame.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "dcc/chat.h"
#include "dcc/nickhistory.h"

namespace quib {

void wireDcc() {
  endChatSession = endchat;
  for (int message : {dccmsg::ChatConnected, dccmsg::ChatSocket, dccmsg::ChatAccept})
    handleChildMessage(message, chatmessage);
}

}  // namespace quib
