// A LIST reply of 100,000 channels into the channels list window: the
// logic alone (criteria, sorted rows, the list file), and the front end's
// model and view shown offscreen, timed until every row is in the view and
// painted, with the event loop run between reads as the program runs it.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/print.h"
#include "app/window.h"
#include "benchprogram.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "lists/channellist.h"
#include "subsystems.h"
#include "support/headless.h"
#include "ui/channellistmodel.h"

namespace quib {

namespace {

constexpr int kChannels = 100000;

// The headless platform whose list box is either nothing (the logic's cost
// alone) or the front end's model with a real tree view.
class Windows : public test::HeadlessWindows {
 public:
  explicit Windows(bool real) : real_(real) {}
  Hwnd createWindow(const WindowSpec& form) override {
    const Hwnd h = HeadlessWindows::createWindow(form);
    if (real_ && form.className == "list") {
      model_ = std::make_unique<ui::ChannelListModel>();
      view_ = std::make_unique<QTreeView>();
      view_->setModel(model_.get());
      view_->setRootIsDecorated(false);
      view_->setUniformRowHeights(true);
      view_->header()->setStretchLastSection(true);
      view_->resize(800, 600);
      view_->show();
    }
    return h;
  }
  void listInsert(Hwnd, int index, const std::string&) override {
    if (model_) model_->inserted(index);
  }
  void listClear(Hwnd) override {
    if (model_) model_->cleared();
  }
  void listHold(Hwnd, bool held) override {
    if (model_) model_->hold(held);
  }
  // A click on a column's header (-1: the criteria's order again).
  void sort(int column, Qt::SortOrder order) {
    model_->sort(column, order);
    view_->viewport()->repaint();
  }
  // Every row in the view and the view painted.
  bool shown() {
    if (!model_) return true;
    model_->flush();
    view_->viewport()->repaint();
    return model_->rowCount() == static_cast<int>(channellistsize());
  }

 private:
  bool real_;
  std::unique_ptr<ui::ChannelListModel> model_;
  std::unique_ptr<QTreeView> view_;
};

std::vector<std::string> listReply() {
  std::vector<std::string> lines;
  lines.reserve(kChannels + 2);
  lines.push_back(":irc.test 321 me Channel :Users  Name");
  for (int i = 0; i < kChannels; ++i) {
    // Names in no order, so sorted rows land all over the list.
    const unsigned key = static_cast<unsigned>(i) * 2654435761u;
    lines.push_back(fmt::format(":irc.test 322 me #chan{:08x} {} :topic of channel number {}", key,
                                3 + i % 200, i));
  }
  lines.push_back(":irc.test 323 me :End of LIST");
  return lines;
}

// A program with the channels list window, on the headless platform whose
// list is the real view or nothing; gone with the object.
class ListProgram {
 public:
  ListProgram(bool real, bool unsorted) : windows(real), real_(real) {
    bench::application();
    std::string folder = (std::filesystem::temp_directory_path() / "quibbench-XXXXXX").string();
    home_ = ::mkdtemp(folder.data());
    platform = &windows;
    wireSubsystems();
    resetWindows();
    resetPrinting();
    resetChannelList();
    opt = Options{};
    opt.listmin = 0;
    opt.dscl = unsorted;
    szPATH = home_.string() + "/";
    szINI = szPATH + "quib.ini";
    szNickName[0] = "me";
    MakeNewWindow(kStatusName);
  }
  ~ListProgram() {
    resetWindows();
    resetChannelList();
    InListing = 0;
    platform = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  // The reply read as the program reads it, the event loop run between reads
  // when the view is real, until every row is in it.
  void receive(const std::vector<std::string>& lines) {
    constexpr std::size_t kLinesPerRead = 64;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      parseline(lines[i]);
      if (real_ && i % kLinesPerRead == kLinesPerRead - 1) QCoreApplication::processEvents();
    }
    while (!windows.shown()) QCoreApplication::processEvents();
  }

  Windows windows;

 private:
  bool real_;
  std::filesystem::path home_;
};

void ListReply(benchmark::State& state) {
  ListProgram program(state.range(0) != 0, state.range(1) != 0);
  const std::vector<std::string> lines = listReply();
  for (auto _ : state) program.receive(lines);
  if (channellistsize() != static_cast<std::size_t>(kChannels)) state.SkipWithError("rows lost");
  state.SetItemsProcessed(state.iterations() * kChannels);
}
// Arguments: the real view (1) or the logic alone (0); unsorted (1) or sorted (0).
BENCHMARK(ListReply)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A click on a header of the real view holding the whole reply: the rows put
// in the column's order (or back in the criteria's) and the view painted.
void ListSort(benchmark::State& state) {
  ListProgram program(true, false);
  program.receive(listReply());
  const int column = static_cast<int>(state.range(0));
  const Qt::SortOrder order = state.range(1) ? Qt::DescendingOrder : Qt::AscendingOrder;
  for (auto _ : state) {
    program.windows.sort(column, order);
    state.PauseTiming();
    program.windows.sort(column == 0 ? 1 : 0, Qt::AscendingOrder);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kChannels);
}
// Arguments: the column (-1: the criteria's order), descending (1) or not.
BENCHMARK(ListSort)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({-1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

}  // namespace quib
