#include "app/onlinetimer.h"

#include <fmt/printf.h>

#include <ctime>

#include "app/frame.h"
#include "app/windowservices.h"
#include "config/options.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "net/connection.h"
#include "util/clock.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kLastResetMax = 60;  // as [Text] lastreset is read

void (*runDialog)() = nullptr;
void (*refreshDialog)() = nullptr;
bool dialogOpen = false;
OnlineTimerEdit* editing = nullptr;  // the open dialog's

// Every second the clock has counted since the program started; the dialog
// tells from it what Cancel must keep.
long long countedTotal = 0;

void addSeconds(long long seconds) {
  const long long total = opt.olts + seconds;
  opt.olts = static_cast<int>(total % 60);
  const long long minutes = opt.oltm + total / 60;
  opt.oltm = static_cast<int>(minutes % 60);
  opt.olth += static_cast<int>(minutes / 60);
}

void startAtZero() {
  opt.olth = opt.oltm = opt.olts = 0;
  oltimer = std::time(nullptr);
  textValues.lastreset = cutTo(calendarText(oltimer, true).value_or(""), kLastResetMax);
}

// The caption shows the time only while connected.
void refreshCaption() {
  if (connected()) showstatusinfo(1);
}

void showOpen() {
  if (dialogOpen && refreshDialog) refreshDialog();
}

}  // namespace

void onlineClock(long long elapsed) {
  if (!opt.olt || elapsed <= 0) return;
  const int minutesBefore = opt.olth * 60 + opt.oltm;
  addSeconds(elapsed);
  countedTotal += elapsed;
  showOpen();
  if (opt.olth * 60 + opt.oltm != minutesBefore) showstatusinfo(1);
}

void onlineTimerConnected() {
  if (opt.olt && !opt.oltc) {
    startAtZero();
    if (editing) editing->connectionReset();
    showOpen();
  }
}

std::string onlinetime() {
  return fmt::sprintf("%02d:%02d:%02d", opt.olth, opt.oltm, opt.olts);
}

std::string lastresettext() {
  return textValues.lastreset.empty() ? std::string("[no date]") : textValues.lastreset;
}

OnlineTimerEdit::OnlineTimerEdit()
    : olt_(opt.olt),
      oltc_(opt.oltc),
      olth_(opt.olth),
      oltm_(opt.oltm),
      olts_(opt.olts),
      counted_(countedTotal),
      lastreset_(textValues.lastreset) {
  editing = this;
}

OnlineTimerEdit::~OnlineTimerEdit() {
  if (editing == this) editing = nullptr;
}

void OnlineTimerEdit::connectionReset() {
  olth_ = oltm_ = olts_ = 0;
  counted_ = countedTotal;
  lastreset_ = textValues.lastreset;
}

void OnlineTimerEdit::setCounting(bool on) {
  if (on && !opt.olt) oltimer = std::time(nullptr);
  opt.olt = on ? 1 : 0;
  refreshCaption();
}

void OnlineTimerEdit::reset() {
  startAtZero();
  refreshCaption();
}

bool OnlineTimerEdit::ok(bool on, bool keep) {
  setCounting(on);
  opt.oltc = keep ? 1 : 0;
  const bool options = saveoptions();
  return savetext() && options;
}

void OnlineTimerEdit::cancel() {
  opt.olt = olt_;
  opt.oltc = oltc_;
  opt.olth = olth_;
  opt.oltm = oltm_;
  opt.olts = olts_;
  addSeconds(countedTotal - counted_);
  textValues.lastreset = lastreset_;
  refreshCaption();
}

void setOnlineTimerDialog(void (*run)(), void (*refresh)()) {
  runDialog = run;
  refreshDialog = refresh;
}

void showOnlineTimerDialog() {
  if (!runDialog) return ws().beep();
  if (dialogOpen) return;
  dialogOpen = true;
  runDialog();
  dialogOpen = false;
}

}  // namespace quib
