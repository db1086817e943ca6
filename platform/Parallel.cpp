/*
 * Shares one atomic counter between the caller and the helper threads; each takes the next number
 * until it reaches count.
 */
#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void ParallelFor(int count, const std::function<void(int)>& job) {
  std::atomic<int> next{0};
  std::mutex failing;
  std::exception_ptr failure;
  auto work = [&] {
    for (int i = next++; i < count; i = next++) {
      try {
        job(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failing);
        if (!failure) failure = std::current_exception();
        next = count;
      }
    }
  };
  // hardware_concurrency may report 0, and count may be 0, making this negative: no helpers start,
  // and the caller's own work() runs whatever jobs there are.
  const int helpers = std::min(static_cast<int>(std::thread::hardware_concurrency()), count) - 1;
  std::vector<std::thread> threads;
  for (int t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (auto& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}
