#pragma once
// The transfer windows: the panel each send and get shows (who and what,
// size, time, time left, rate, counters, the two latest messages and a
// progress bar) and its title. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "app/window.h"
#include "app/windowservices.h"
#include "dcc/transfer.h"

namespace quib {

// Adds a message: the panel keeps the two latest, the older above.
void addmessage(TransferShown& t, std::string_view message);

// One row of the panel: a label and its value, and a second column.
struct PanelRow {
  std::string label, value;
  int colour = 0;
  std::string label2, value2;
  int colour2 = 0;
};
// The rows as they read now; the progress bar follows them.
std::vector<PanelRow> sendpanel(const SendTransfer& s);
std::vector<PanelRow> getpanel(const GetTransfer& g);

// Elapsed time, rate and time left as the panel shows them ("n/a" when
// there is nothing to show).
std::string elapsedtext(const TransferShown& t);
std::string ratetext(std::uint64_t bytes, const TransferShown& t);
std::string lefttext(std::uint64_t missing, std::uint64_t bytes, const TransferShown& t, bool known);

// Brings the window up to date: the title when the percentage changed,
// the panel (drawn on the next paint; nothing while minimized). A message
// is recorded even then.
void updatesend(SendTransfer& s, std::string_view message = {});
void updateget(GetTransfer& g, std::string_view message = {});

// Paints a transfer window's panel.
void painttransfer(WindowRecord* rec, Canvas& canvas, const Rect& area);

}  // namespace quib
