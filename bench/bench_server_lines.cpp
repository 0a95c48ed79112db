// Server lines through the parser into a joined channel: channel text, and
// membership and mode changes in channels of different sizes. The cost per
// membership line must not grow with the channel.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <QApplication>
#include <QTimer>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/print.h"
#include "app/window.h"
#include "benchprogram.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/isupport.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/linebuffer.h"
#include "subsystems.h"
#include "support/headless.h"
#include "support/resetprogram.h"
#include "ui/nicklistmodel.h"
#include "ui/nicklistview.h"

namespace quib {

namespace {

// The headless platform with a real nick list box: the front end's model
// and list view, shown offscreen, with the event loop run between reads as
// the program runs it, so the list lays itself out and paints once a frame.
class Windows : public test::HeadlessWindows {
 public:
  explicit Windows(bool listBoxes) : listBoxes_(listBoxes) {}
  Hwnd createWindow(const WindowSpec& form) override {
    const Hwnd h = HeadlessWindows::createWindow(form);
    if (form.hasNickList && listBoxes_) {
      model_ = std::make_unique<ui::NickListModel>([h] { return h; });
      view_ = std::make_unique<ui::NickListView>();
      view_->setModel(model_.get());
      // As in a window, the list takes in its changes at the next frame.
      view_->setFrame(
          [this] { QTimer::singleShot(0, view_.get(), [this] { view_->paintChanges(); }); });
      // The window's input line has the focus, so no row is current.
      view_->setFocusPolicy(Qt::NoFocus);
      view_->resize(150, 600);
      view_->show();
    }
    return h;
  }
  void listInsert(Hwnd, int index, const std::string&) override {
    if (model_) model_->inserted(index);
  }
  void listRemove(Hwnd, int index) override {
    if (model_) model_->removed(index);
  }
  void listClear(Hwnd) override {
    if (model_) model_->cleared();
  }
  void listHold(Hwnd, bool held) override {
    if (model_) model_->hold(held);
  }

 private:
  bool listBoxes_;
  std::unique_ptr<ui::NickListModel> model_;
  std::unique_ptr<ui::NickListView> view_;
};

// Lines as the program reads them: a read's worth, then the event loop.
void feed(const std::vector<std::string>& lines) {
  constexpr std::size_t kLinesPerRead = 64;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    parseline(lines[i]);
    if (i % kLinesPerRead == kLinesPerRead - 1) QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

// A fresh program with a status window and one joined channel; without
// list boxes, the headless platform's own lists stand in for them.
class Program {
 public:
  explicit Program(bool listBoxes = true) : windows_(listBoxes) {
    bench::application();
    std::string folder = (std::filesystem::temp_directory_path() / "quibbench-XXXXXX").string();
    home_ = ::mkdtemp(folder.data());
    platform = &windows_;
    // Put together as the program is: the hooks into the lists and the
    // remote definitions are the real ones, whichever benchmarks ran before.
    wireSubsystems();
    test::resetProgram();
    opt = Options{};
    szPATH = home_.string() + "/";
    szINI = szPATH + "quib.ini";
    szNickName[0] = "me";
    MakeNewWindow(kStatusName);
    parseline(":me!me@my.host JOIN :#big");
  }
  ~Program() {
    test::resetProgram();
    platform = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

  // A server with the five prefixes of owner, admin, op, halfop and voice;
  // the others have op and voice.
  void fivePrefixes() {
    parseline(":irc.test 005 me PREFIX=(qaohv)~&@%+ CHANMODES=b,k,l,imnpst :are supported");
  }

  // The channel's names reply, as many nicks to a line as fit and in no
  // order, as servers send them: one in ten an op, one in ten voiced, and
  // with five prefixes one in ten of each other.
  void names(int count, bool five = false) {
    static constexpr const char* kTwo[10] = {"@", "+", "", "", "", "", "", "", "", ""};
    static constexpr const char* kFive[10] = {"@", "+", "~", "&", "%", "", "", "", "", ""};
    std::string line;
    for (int i = 0; i < count; ++i) {
      if (line.empty()) line = ":irc.test 353 me = #big :";
      line += fmt::format("{}base{} ", (five ? kFive : kTwo)[i % 10], scattered(i, count));
      if (line.size() > 480 || i + 1 == count) {
        parseline(line);
        line.clear();
      }
    }
    parseline(":irc.test 366 me #big :End of /NAMES list.");
    QCoreApplication::processEvents();
  }

  // The names in the order of a names reply: every one of 0 to count - 1.
  static long scattered(long i, long count) { return i * 7919 % count; }

  std::size_t nicks() { return channelNicks(channelWindow("#big")).size(); }

 private:
  std::filesystem::path home_;
  Windows windows_;
};

// With tagged 1 each line carries the tags a server with server-time,
// account-tag and message ids sends; the same lines otherwise. With
// switched 1 the URL catcher, the ignore list (empty) and the remote events
// (none defined) are on, as many users have them, and one line in ten
// holds one of twenty addresses.
void ChannelText(benchmark::State& state) {
  Program program;
  const bool tagged = state.range(0) == 1;
  const bool switched = state.range(1) == 1;
  if (switched) opt.eurl = opt.ignore = opt.lfe = 1;
  constexpr int kLines = 200000;
  // Live lines: stamped now, as a server sends them (old ones read as history).
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    const std::string tags =
        tagged
            ? fmt::format(
                  "@time={:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z;account=acct{};msgid=m{:08x} ",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                  utc.tm_sec, i % 1000, i % 50, i)
            : std::string();
    const std::string address =
        switched && i % 10 == 0 ? fmt::format(", see http://example.org/page{}", i % 20) : "";
    lines.push_back(fmt::format("{}:nick{}!user@host.example PRIVMSG #big :hello there, line {}{}",
                                tags, i % 50, i, address));
  }
  for (auto _ : state) feed(lines);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(ChannelText)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"tagged", "switched"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1});

// Each round joins, ops, renames, deops and voices, and parts one nick, and
// lets one of the names quit and come back, so the channel keeps its size.
void MembershipLines(benchmark::State& state) {
  Program program;
  const int size = static_cast<int>(state.range(0));
  const bool five = state.range(1) == 5;
  if (five) program.fivePrefixes();
  program.names(size, five);
  constexpr int kRounds = 1430;  // 7 lines a round: about 10,000 lines
  std::vector<std::string> lines;
  for (int i = 0; i < kRounds; ++i) {
    const long base = Program::scattered(i, size);
    lines.push_back(fmt::format(":j{}!u@h JOIN #big", i));
    lines.push_back(fmt::format(":base0!o@h MODE #big +o j{}", i));
    lines.push_back(fmt::format(":j{}!u@h NICK :k{}", i, i));
    lines.push_back(five ? fmt::format(":base0!o@h MODE #big -o+vh k{} k{} k{}", i, i, i)
                         : fmt::format(":base0!o@h MODE #big -o+v k{} k{}", i, i));
    lines.push_back(fmt::format(":k{}!u@h PART #big :bye", i));
    lines.push_back(fmt::format(":base{}!u@h QUIT :gone", base));
    lines.push_back(fmt::format(":base{}!u@h JOIN #big", base));
  }
  const std::size_t before = program.nicks();
  for (auto _ : state) feed(lines);
  if (program.nicks() != before) state.SkipWithError("the channel changed its size");
  state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
  state.counters["nicks"] = static_cast<double>(before);
}
// A busy network's lines as bytes off the socket, over twenty channels and
// a query: mostly channel text, then actions, notices, joins, parts, quits,
// nick changes and modes, cut into the reads the program makes. The nick
// list boxes have benchmarks of their own: here the lines' own cost.
void MixedLines(benchmark::State& state) {
  Program program(false);
  // Every line is kept, as the program keeps them with a long scrollback.
  opt.sbbs = 30000;
  constexpr int kChannels = 20;
  constexpr int kLines = 200000;
  constexpr int kMembers = 200;
  std::vector<std::vector<std::string>> members(kChannels);
  for (int c = 0; c < kChannels; ++c) {
    parseline(fmt::format(":me!me@my.host JOIN :#mix{}", c));
    std::string names = fmt::format(":irc.test 353 me = #mix{} :", c);
    for (int m = 0; m < kMembers; ++m) {
      members[c].push_back(fmt::format("u{}_{}", c, m));
      names += members[c].back() + ' ';
    }
    parseline(names);
    parseline(fmt::format(":irc.test 366 me #mix{} :End of /NAMES list.", c));
  }
  parseline(":friend!f@f.host PRIVMSG me :hi");
  std::string bytes;
  unsigned seed = 12345;
  const auto next = [&seed](unsigned below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  int renamed = 0;
  for (int i = 0; i < kLines; ++i) {
    const int c = static_cast<int>(next(kChannels));
    std::vector<std::string>& here = members[c];
    std::string& who = here[next(kMembers)];
    const std::string mask = fmt::format("{}!~{}@host{}.example.net", who, who, c);
    const unsigned kind = next(100);
    // Some channel text has a word of more than one byte to a character, or
    // a word in colour or bold, as people write.
    static constexpr const char* kWords[] = {"some", "caf\xC3\xA9", "\x03" "04red\x03",
                                             "\x02" "bold\x02", "more", "plain"};
    if (kind < 60)
      bytes += fmt::format(":{} PRIVMSG #mix{} :line {} of the test, with {} words in it\r\n",
                           mask, c, i, kWords[i % 6]);
    else if (kind < 67)
      bytes += fmt::format(":{} PRIVMSG #mix{} :\x01" "ACTION waves at line {}\x01\r\n", mask, c, i);
    else if (kind < 70)
      bytes += fmt::format(":{} NOTICE #mix{} :notice {}\r\n", mask, c, i);
    else if (kind < 85)
      // A part and the join back, so the channel keeps its members.
      bytes += fmt::format(":{} PART #mix{} :bye\r\n:{} JOIN #mix{}\r\n", mask, c, mask, c);
    else if (kind < 89)
      bytes += fmt::format(":{} QUIT :Quit: leaving\r\n:{} JOIN #mix{}\r\n", mask, mask, c);
    else if (kind < 93) {
      const std::string renamedTo = fmt::format("r{}", renamed++);
      bytes += fmt::format(":{} NICK :{}\r\n", mask, renamedTo);
      who = renamedTo;
    } else if (kind < 96)
      bytes += fmt::format(":ChanServ!cs@services PRIVMSG me :query {}\r\n", i);
    else
      bytes += fmt::format(":ChanServ!cs@services MODE #mix{} {}o {}\r\n", c,
                           kind % 2 ? '+' : '-', who);
  }
  constexpr std::size_t kRead = kServerLineMax;
  constexpr std::size_t kReadsPerEvent = 64;
  for (auto _ : state) {
    for (std::size_t at = 0, reads = 0; at < bytes.size(); at += kRead, ++reads) {
      pushchars(bytes.data() + at, std::min(kRead, bytes.size() - at));
      if (reads % kReadsPerEvent == kReadsPerEvent - 1) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(MixedLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// The nick list's own part of the membership lines, without parsing
// or printing: the same changes made directly, the list box following.
void NickListChanges(benchmark::State& state) {
  Program program;
  const int size = static_cast<int>(state.range(0));
  program.names(size);
  WindowRecord* rec = channelWindow("#big");
  constexpr int kRounds = 1430;
  const std::size_t before = program.nicks();
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string joined = fmt::format("j{}", i);
      const std::string renamed = fmt::format("k{}", i);
      const std::string quitting = fmt::format("base{}", Program::scattered(i, size));
      user(joined, rec, kNickSet, kStatusNormal);
      changeNickMode(joined, rec, 'o', true);
      const std::optional<std::string> modes = nickModes(joined, rec);
      user(joined, rec, kNickRemove);
      setNickModes(renamed, rec, modes.value_or(""));
      changeNickMode(renamed, rec, 'o', false);
      changeNickMode(renamed, rec, 'v', true);
      user(renamed, rec, kNickRemove);
      user(quitting, rec, kNickRemove);
      user(quitting, rec, kNickSet, kStatusNormal);
      if (i % 8 == 7) QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
  }
  if (program.nicks() != before) state.SkipWithError("the channel changed its size");
  state.SetItemsProcessed(state.iterations() * kRounds * 7);
}
BENCHMARK(NickListChanges)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A names reply fills the list box at its end, in one go.
void NamesReply(benchmark::State& state) {
  Program program;
  const int size = static_cast<int>(state.range(0));
  const bool five = state.range(1) == 5;
  if (five) program.fivePrefixes();
  for (auto _ : state) program.names(size, five);
  if (program.nicks() != static_cast<std::size_t>(size)) state.SkipWithError("nicks lost");
  state.SetItemsProcessed(state.iterations() * size);
}
// Arguments: nicks, prefixes.
BENCHMARK(NamesReply)
    ->Args({5000, 2})
    ->Args({100000, 2})
    ->Args({100000, 5})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(MembershipLines)
    ->Args({5000, 2})
    ->Args({50000, 2})
    ->Args({50000, 5})
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quib
