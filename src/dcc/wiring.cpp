// DCC's place in the program.
#include "dcc/wiring.h"

#include "app/entrypoints.h"
#include "app/hooks.h"
#include "app/lifecycle.h"
#include "app/framenumbers.h"
#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/dccoptions.h"
#include "dcc/fileserver.h"
#include "dcc/transfer.h"
#include "dcc/transferwindow.h"

namespace quib {

void wireDcc() {
  endChatSession = endchat;
  endFileServer = endchat;
  endGet = endget;
  endSend = endsend;
  dccTransfersRunning = transfersRunning;
  paintTransfer = painttransfer;
  dccMenu = [](int command) {
    if (command == cmd::DccOptions) return showDccOptionsDialog();
    if (command == cmd::DccSend && sipok("DCC Send")) DoDCCSend({}, {}, false);
    if (command == cmd::DccChat && sipok("DCC Chat")) DoDCCChat({}, 0, false);
  };
  for (int message : {dccmsg::ChatConnected, dccmsg::ChatSocket, dccmsg::ChatAccept})
    handleChildMessage(message, chatmessage);
  for (int message : {dccmsg::SendAccept, dccmsg::SendSocket})
    handleChildMessage(message, sendmessage);
  for (int message : {dccmsg::GetConnected, dccmsg::GetReadable, dccmsg::GetWritable})
    handleChildMessage(message, getmessage);
  lifecycle::subscribe(lifecycle::Moment::Tick, [] {
    ticksends();
    tickgets();
    tickfileservers();
  });
}

}  // namespace quib
