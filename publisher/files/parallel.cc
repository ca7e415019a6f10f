// Work over many independent items on a few threads.
#include "publisher/files/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace publisher {

void ForEachIndex(std::size_t count, int threads,
                  const std::function<void(std::size_t)>& work) {
  const std::size_t helpers =
      std::min(count, static_cast<std::size_t>(std::max(threads, 1))) -
      (count > 0 ? 1 : 0);
  std::atomic<std::size_t> next{0};
  const auto take = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::jthread> started;
  started.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) {
    // A thread the system will not start leaves its share to the others.
    try {
      started.emplace_back(take);
    } catch (const std::system_error&) {
      break;
    }
  }
  take();
}

}  // namespace publisher
