// The transfer windows' panel and title.
#include "dcc/transferwindow.h"

#include <fmt/printf.h>

#include <algorithm>

#include "app/print.h"
#include "config/options.h"

namespace quib {

namespace {

long long elapsed(const TransferShown& t) { return t.endTime - t.startTime; }

std::string clock(std::uint64_t seconds) {
  return fmt::sprintf("%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60),
                      static_cast<unsigned long long>(seconds % 60));
}

int percent(std::uint64_t done, std::uint64_t size) {
  if (!size) return 0;
  // 128-bit so no size can overflow the product.
  return static_cast<int>(static_cast<unsigned __int128>(std::min(done, size)) * 100 / size);
}

// The bytes the rate counts: a send counts from its resume point.
std::uint64_t sendratebytes(const SendTransfer& s) {
  const std::uint64_t base =
      s.resumeMark >= static_cast<std::uint64_t>(s.packetSize) ? s.resumeMark - s.packetSize : 0;
  return s.sentBytes > base ? std::min(s.sentBytes - base, s.fileSize) : 0;
}

std::uint64_t getratebytes(const GetTransfer& g) {
  return g.received > g.resumePosition ? g.received - g.resumePosition : 0;
}

void settitle(const TransferShown& t, const char* kind, std::uint64_t count) {
  if (!t.window) return;
  ws().setCaption(t.window, t.fileSize && opt.spap
                                ? fmt::sprintf("%d%% %s %s %s", t.lastPercent, kind, t.nick, t.fileName)
                                : fmt::sprintf("%llu %s %s %s", static_cast<unsigned long long>(count),
                                               kind, t.nick, t.fileName));
}

void refresh(TransferShown& t, std::uint64_t done, const char* kind, std::uint64_t count,
             std::string_view message) {
  if (!message.empty()) addmessage(t, message);
  const int now = percent(done, t.fileSize);
  if (now != t.lastPercent || !t.fileSize || !opt.spap || !message.empty()) {
    t.lastPercent = now;
    settitle(t, kind, count);
  }
  if (t.window && ws().showState(t.window) != ShowState::Minimized) ws().invalidate(t.window);
}

std::string bytes(std::uint64_t n) { return fmt::sprintf("%llu", static_cast<unsigned long long>(n)); }

}  // namespace

void addmessage(TransferShown& t, std::string_view message) {
  if (t.previousMessage.empty()) {
    t.previousMessage = message;
    return;
  }
  if (!t.currentMessage.empty()) t.previousMessage = t.currentMessage;
  t.currentMessage = message;
}

std::string elapsedtext(const TransferShown& t) {
  if (!t.startTime) return "n/a";
  return clock(static_cast<std::uint64_t>(std::max(elapsed(t), 0LL)));
}

std::string ratetext(std::uint64_t count, const TransferShown& t) {
  if (!t.startTime || elapsed(t) <= 0) return "n/a";
  return bytes(count / static_cast<std::uint64_t>(elapsed(t)));
}

std::string lefttext(std::uint64_t missing, std::uint64_t count, const TransferShown& t,
                     bool known) {
  if (!known || !t.startTime || elapsed(t) <= 0) return "n/a";
  const std::uint64_t rate = count / static_cast<std::uint64_t>(elapsed(t));
  if (!rate) return "n/a";
  return clock(missing / rate);
}

std::vector<PanelRow> sendpanel(const SendTransfer& s) {
  const std::uint64_t count = sendratebytes(s);
  return {
      {"DCC Send session", "", kError},
      {"To:", s.nick + " (" + s.peerAddress + ")", kNormal},
      {"File:", s.fileName, kNormal},
      {"Size:", bytes(s.fileSize) + " bytes", kNormal},
      {"Time:", elapsedtext(s), kInfo, "Sent:", bytes(s.sentBytes), kFeedback},
      {"Left:", lefttext(s.fileSize - std::min(s.acknowledged, s.fileSize), count, s, true), kInfo,
       "Ack:", bytes(s.acknowledged), kFeedback},
      {"Cps:", ratetext(count, s), kInfo},
      {"", s.previousMessage, kError},
      {"", s.currentMessage, kError},
  };
}

std::vector<PanelRow> getpanel(const GetTransfer& g) {
  const std::uint64_t count = getratebytes(g);
  return {
      {"DCC Get session", "", kError},
      {"From:", g.nick + " (" + g.peerAddress + ")", kNormal},
      {"File:", g.fileName, kNormal},
      {"Size:", g.fileSize ? bytes(g.fileSize) + " bytes" : "n/a", kNormal},
      {"Time:", elapsedtext(g), kInfo, "Rcvd:", bytes(g.received), kFeedback},
      {"Left:", lefttext(g.fileSize - std::min(g.received, g.fileSize), count, g, g.fileSize != 0),
       kInfo, "Cps:", ratetext(count, g), kFeedback},
      {"", g.previousMessage, kError},
      {"", g.currentMessage, kError},
  };
}

void updatesend(SendTransfer& s, std::string_view message) {
  refresh(s, s.acknowledged, "Send", s.sentBytes, message);
}

void updateget(GetTransfer& g, std::string_view message) {
  refresh(g, g.received, "Get", g.received, message);
}

void painttransfer(WindowRecord* rec, Canvas& canvas, const Rect& area) {
  const Rgb white{255, 255, 255};
  canvas.fill(area, white);
  std::vector<PanelRow> rows;
  int done = 0;
  if (const SendTransfer* s = sval(rec->handle)) {
    rows = sendpanel(*s);
    done = s->lastPercent;
  } else if (const GetTransfer* g = gval(rec->handle)) {
    rows = getpanel(*g);
    done = g->lastPercent;
  } else {
    return;
  }
  const int h = rec->lineHeight > 0 ? rec->lineHeight : 16;
  const int fifth = ws().textWidth(rec->font, "Time:") / 5;
  const int labels = ws().textWidth(rec->font, "Time:") + fifth;
  const int second = ws().textWidth(rec->font, "Time::00:00:00") + 2 * fifth;
  const int secondValues = second + ws().textWidth(rec->font, "Sent:") + fifth;
  int y = area.top;
  for (const PanelRow& row : rows) {
    if (row.label.empty() || row.value.empty()) {
      canvas.text(area.left + 2, y, row.label.empty() ? row.value : row.label, cr[row.colour], white, false);
    } else {
      canvas.text(area.left + 2, y, row.label, cr[row.colour], white, false);
      canvas.text(area.left + 2 + labels, y, row.value, cr[row.colour], white, false);
    }
    if (!row.label2.empty()) {
      canvas.text(area.left + 2 + labels + second, y, row.label2, cr[row.colour2], white, false);
      canvas.text(area.left + 2 + labels + secondValues, y, row.value2, cr[row.colour2], white, false);
    }
    y += h;
  }
  // The progress bar: a black frame, blue for the part done, the figure in red.
  const Rect bar{area.left + 4, y + 2, area.right - 5, y + 2 + h + 6};
  if (bar.width() <= 2) return;
  canvas.fill(bar, Rgb{0, 0, 0});
  const Rect inside{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1};
  canvas.fill(inside, white);
  const int filled = inside.left + inside.width() * std::clamp(done, 0, 100) / 100;
  canvas.fill(Rect{inside.left, inside.top, filled, inside.bottom}, Rgb{0, 100, 200});
  if (done < 100)
    canvas.text(filled + 3, inside.top + (inside.height() - h) / 2, fmt::sprintf("%d%%", done),
                Rgb{255, 0, 0}, white, false);
}

}  // namespace quib
