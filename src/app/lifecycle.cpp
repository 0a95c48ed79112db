#include "app/lifecycle.h"

#include <array>
#include <vector>

namespace quib::lifecycle {

namespace {

constexpr std::size_t kMoments = static_cast<std::size_t>(Moment::SettingsSaved) + 1;
std::array<std::vector<Subscriber>, kMoments> subscribers;

}  // namespace

void subscribe(Moment moment, Subscriber subscriber) {
  subscribers[static_cast<std::size_t>(moment)].push_back(std::move(subscriber));
}

void announce(Moment moment) {
  // A subscriber may subscribe others; they run from the next announcement.
  const std::vector<Subscriber> now = subscribers[static_cast<std::size_t>(moment)];
  for (const Subscriber& s : now) s();
}

void clearSubscribers() {
  for (auto& list : subscribers) list.clear();
}

}  // namespace quib::lifecycle
