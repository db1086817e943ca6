/*
 * Hands out job numbers from the atomic counter next, both to helper threads looping over RunOne
 * and to the owner inside NextFinished. Each finished number is queued under the mutex and
 * announced on the condition variable, which the owner waits on only when nothing is left to
 * start.
 */
#include "platform/JobQueue.h"

#include <algorithm>

JobQueue::JobQueue(int count, std::function<void(int)> job) : job(std::move(job)), count(std::max(count, 0)) {
  const int cores = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
  for (int h = 0; h < std::min(cores - 1, this->count); ++h) {
    helpers.emplace_back([this] {
      while (RunOne()) {
      }
    });
  }
}

JobQueue::~JobQueue() {
  // With next at count, each helper's RunOne returns false after its current job, so the joins
  // end.
  next = count;  // what nobody has started stays undone
  for (auto& helper : helpers) helper.join();
}

bool JobQueue::RunOne() {
  const int number = next++;
  if (number >= count) return false;
  std::exception_ptr thrown;
  try {
    job(number);
  } catch (...) {
    thrown = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (thrown && !failure) {
      failure = thrown;
      next = count;
    }
    finished.push_back(number);
  }
  finishing.notify_all();
  return true;
}

int JobQueue::NextFinished() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (failure) std::rethrow_exception(failure);
      if (!finished.empty()) {
        const int number = finished.front();
        finished.pop_front();
        ++taken;
        return number;
      }
      if (taken == count) return -1;
    }
    if (RunOne()) continue;
    // Every job has been started; the ones left finish on the helpers.
    std::unique_lock<std::mutex> lock(mutex);
    // Every running job queues its number when done, even one that threw, so this wait always gets
    // woken.
    finishing.wait(lock, [this] { return !finished.empty(); });
  }
}
