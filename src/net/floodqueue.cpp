#include "net/floodqueue.h"

namespace quib {

void FloodQueue::addOwn(std::string line, bool held) {
  (held ? held_ : own_).push_back({std::move(line), 0, std::string(), held});
}

void FloodQueue::addOwnFirst(std::string line) {
  own_.push_front({std::move(line), 0, std::string(), false});
}

int FloodQueue::waiting(const std::string& host) const {
  const auto it = hosts_.find(host);
  return it == hosts_.end() ? 0 : it->second.waiting;
}

void FloodQueue::addTagged(std::string line, int value, std::string host) {
  HostState& state = hosts_[host];
  // A host's lines sit in consecutive rounds; a host with nothing waiting
  // joins the round being sent.
  const std::uint64_t round = state.waiting > 0 ? state.lastRound + 1 : headRound_;
  const std::size_t index = static_cast<std::size_t>(round - headRound_);
  if (index >= rounds_.size()) rounds_.resize(index + 1);
  rounds_[index].push_back({std::move(line), value, host, false});
  state.lastRound = round;
  ++state.waiting;
  ++tagged_;
}

void FloodQueue::dropTaggedHost(const std::string& host, bool fromFront) {
  const auto it = hosts_.find(host);
  if (it == hosts_.end()) return;
  --tagged_;
  if (--it->second.waiting == 0) {
    hosts_.erase(it);
  } else if (!fromFront) {
    --it->second.lastRound;
  }
}

void FloodQueue::trim(std::size_t most) {
  // Rounds are never empty in the middle: a host in one round has a line in
  // the round before. So the newest tagged line is the last of the last round.
  while (numlines() > most && !rounds_.empty()) {
    Round& last = rounds_.back();
    const bool isHead = rest_.empty() && own_.empty() && held_.empty() && tagged_ == 1;
    if (isHead) return;
    const std::string host = last.back().host;
    last.pop_back();
    dropTaggedHost(host, false);
    if (last.empty()) rounds_.pop_back();
  }
}

const QueuedLine* FloodQueue::front() const {
  if (!own_.empty()) return &own_.front();
  if (!held_.empty()) return &held_.front();
  if (!rounds_.empty()) return &rounds_.front().front();
  return nullptr;
}

void FloodQueue::popFront() {
  if (!own_.empty()) {
    own_.pop_front();
    return;
  }
  if (!held_.empty()) {
    held_.pop_front();
    return;
  }
  if (rounds_.empty()) return;
  Round& head = rounds_.front();
  const std::string host = head.front().host;
  head.pop_front();
  dropTaggedHost(host, true);
  if (head.empty()) {
    rounds_.pop_front();
    ++headRound_;
  }
}

void FloodQueue::freelines() {
  rest_.clear();
  own_.clear();
  held_.clear();
  rounds_.clear();
  hosts_.clear();
  tagged_ = 0;
  headRound_ = 0;
}

std::vector<std::string> FloodQueue::order() const {
  std::vector<std::string> out;
  if (!rest_.empty()) out.push_back(rest_);
  for (const QueuedLine& line : own_) out.push_back(line.text);
  for (const QueuedLine& line : held_) out.push_back(line.text);
  for (const Round& round : rounds_)
    for (const QueuedLine& line : round) out.push_back(line.text);
  return out;
}

}  // namespace quib
