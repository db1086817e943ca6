#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A periodic timer. Each tick posts a TIMER_TICK event with the timer as its source to the
// main thread's event queue. While one tick of a timer waits in the queue, further ticks of
// the same timer are merged into it, so a slow consumer skips ticks instead of piling them up.
// The ticks follow a TickSchedule: a stalled timer does not catch up in a burst.
// Create and destroy timers on the main thread; destroying one also removes its queued tick.
class Timer {
public:
  // A frequency that is not positive and finite gives a timer that never ticks.
  explicit Timer(double ticks_per_second);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Ticks since creation, counting merged ones.
  int Ticks() const { return ticks.load(); }
  bool IsRunning() const { return thread.joinable(); }

private:
  friend class EventQueue;
  // The event queue has taken this timer's tick off the queue; the next tick may be posted.
  void TickDelivered() { tick_queued.store(false); }

  void Run(double period_seconds);
  void PostTick();

  std::atomic<int> ticks{0};
  std::atomic<bool> tick_queued{false};
  // Only lets the destructor wake the timer thread at once instead of after a full period.
  std::mutex stop_mutex;
  std::condition_variable stop_signal;
  bool stop_requested = false;
  bool events_ready;
  std::thread thread;
};
