#pragma once

// Work on every core: `work(index, worker)` for each index below `count`, on up to
// `workers` threads (std::thread), each taking the next index as it is done; `worker`
// tells the threads apart (0 to workers - 1), for state of their own.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace corvex::book {

inline unsigned WorkersFor(std::size_t count) {
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>(cores, std::max<std::size_t>(count, 1)));
}

inline void ForEachInParallel(std::size_t count, unsigned workers,
                              const std::function<void(std::size_t, unsigned)>& work) {
  if (workers <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) work(i, 0);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (std::size_t i = next++; i < count; i = next++) work(i, w);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace corvex::book
