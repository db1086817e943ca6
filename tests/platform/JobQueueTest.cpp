#include "platform/JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

#include "platform/Parallel.h"

// Every job runs once and is handed out once, in whatever order the jobs finish, with what it
// wrote visible to the owner; then the queue says it is done, and stays so.
TEST(JobQueueTest, HandsOutEveryFinishedJobOnce) {
  for (int count : {0, 1, 7, 200}) {
    SCOPED_TRACE(count);
    std::vector<int> results(static_cast<size_t>(count), 0);
    std::vector<int> runs(static_cast<size_t>(count), 0);
    JobQueue queue(count, [&](int job) {
      // Uneven lengths, so that jobs finish out of order.
      if (job % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      results[static_cast<size_t>(job)] = job * job;
      ++runs[static_cast<size_t>(job)];
    });
    std::vector<int> handed(static_cast<size_t>(count), 0);
    for (int job; (job = queue.NextFinished()) >= 0;) {
      ASSERT_LT(job, count);
      EXPECT_EQ(results[static_cast<size_t>(job)], job * job);
      ++handed[static_cast<size_t>(job)];
    }
    EXPECT_EQ(queue.NextFinished(), -1);
    EXPECT_EQ(handed, std::vector<int>(static_cast<size_t>(count), 1));
    EXPECT_EQ(runs, std::vector<int>(static_cast<size_t>(count), 1));
  }
}

// A queue given up before its jobs are taken waits for those running and starts no more.
TEST(JobQueueTest, EndsWithoutRunningWhatWasNotStarted) {
  std::vector<int> runs(50, 0);
  {
    JobQueue queue(50, [&](int job) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++runs[static_cast<size_t>(job)];
    });
    ASSERT_GE(queue.NextFinished(), 0);
  }
  int ran = 0;
  for (int count : runs) {
    EXPECT_LE(count, 1);
    ran += count;
  }
  EXPECT_GE(ran, 1);
  EXPECT_LT(ran, 50);
}

// A job that runs out of memory on a helper thread reaches the owner as the exception it threw,
// instead of ending the process; the jobs not yet started are left undone.
TEST(JobQueueTest, AJobsExceptionReachesTheOwner) {
  std::atomic<int> ran{0};
  auto job = [&](int number) {
    ++ran;
    if (number == 3) throw std::bad_alloc();
  };
  JobQueue queue(1000, job);
  EXPECT_THROW(
      {
        while (queue.NextFinished() >= 0) {
        }
      },
      std::bad_alloc);
  ran = 0;
  EXPECT_THROW(ParallelFor(1000, job), std::bad_alloc);
  EXPECT_LT(ran.load(), 1000);
}
