// The DCC options and their limits.
#include "dcc/dccoptions.h"

#include <algorithm>

#include "app/windowservices.h"
#include "config/options.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr int kLeastTimeout = 5;
constexpr std::size_t kMostFolder = 256;

void (*optionsDialog)() = nullptr;

int answer(int value) { return std::clamp(value, 0, 2); }

}  // namespace

DccOptionFields dccoptionfields() {
  DccOptionFields f;
  f.sendRequest = answer(opt.sad);
  f.minimizeGets = opt.gfsrm != 0;
  f.chatRequest = answer(opt.das);
  f.minimizeChats = opt.accrm != 0;
  f.sends = opt.msgs;
  f.fileServers = opt.mfs;
  f.autoResume = opt.aref != 0;
  f.fileServerWarning = fswarning;
  // The folder files really go to: the program folder stands for the
  // download folder below it.
  f.getFolder = szGetDir.empty() || szGetDir == szPATH ? szPATH + "download/" : szGetDir;
  f.beepSend = opt.bsc != 0;
  f.beepGet = opt.bgc != 0;
  f.beepChat = opt.bcc != 0;
  f.closeSend = opt.acsw != 0;
  f.closeGet = opt.acgw != 0;
  f.closeChat = opt.accw != 0;
  f.dialogTimeout = opt.tod;
  f.transferTimeout = opt.tod2;
  f.fileServerTimeout = opt.tod3;
  return f;
}

bool storedccoptions(const DccOptionFields& f) {
  opt.sad = answer(f.sendRequest);
  opt.gfsrm = f.minimizeGets;
  opt.das = answer(f.chatRequest);
  opt.accrm = f.minimizeChats;
  opt.msgs = std::max(f.sends, 1);
  opt.mfs = std::max(f.fileServers, 1);
  opt.aref = f.autoResume;
  opt.bsc = f.beepSend;
  opt.bgc = f.beepGet;
  opt.bcc = f.beepChat;
  opt.acsw = f.closeSend;
  opt.acgw = f.closeGet;
  opt.accw = f.closeChat;
  opt.tod = std::max(f.dialogTimeout, kLeastTimeout);
  opt.tod2 = std::max(f.transferTimeout, kLeastTimeout);
  opt.tod3 = std::max(f.fileServerTimeout, kLeastTimeout);
  szGetDir = cutTo(f.getFolder, kMostFolder);
  fswarning = f.fileServerWarning;
  const bool warning = savefileserver();
  const bool dirs = savedirs();
  return saveoptions() && dirs && warning;
}

void setDccOptionsDialog(void (*dialog)()) { optionsDialog = dialog; }

void showDccOptionsDialog() {
  if (optionsDialog)
    optionsDialog();
  else
    ws().beep();
}

}  // namespace quib
