#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Jobs 0 to count - 1, started on helper threads (one per further core) as soon as the queue is
// made, whose owner takes them in the order they finish: while none has finished, the owner runs
// the next job itself, so that every core stays busy and the owner can use each result (upload
// a texture, say) while the others are still being worked on. Jobs must not touch shared state
// without their own locking. The first exception a job throws (running out of memory, say) stops
// the jobs not yet started and is thrown again to the owner by NextFinished.
class JobQueue {
public:
  JobQueue(int count, std::function<void(int)> job);
  // Waits for the jobs that are running.
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  // A job that has finished and was not taken before; -1 once every job has been taken. Throws
  // what a job threw as soon as one has.
  int NextFinished();

private:
  // Runs the next job nobody has started; false when there is none.
  bool RunOne();

  const std::function<void(int)> job;
  const int count;
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable finishing;
  std::deque<int> finished;
  int taken = 0;
  std::exception_ptr failure;  // of the first job that threw
  std::vector<std::thread> helpers;
};
