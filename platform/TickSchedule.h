#pragma once

#include <chrono>

// When a periodic timer ticks: deadlines one period apart from its start, except that a tick
// that comes a whole period or more late (the process was stalled) starts the schedule afresh
// from that moment, so the ticks missed meanwhile never come in a burst. Only arithmetic on the
// times it is given: Timer drives it from the clock, tests from times of their own.
class TickSchedule {
public:
  using Clock = std::chrono::steady_clock;

  TickSchedule(Clock::time_point start, Clock::duration period);

  // When the next tick is due.
  Clock::time_point Deadline() const { return deadline; }
  // The tick due at Deadline() happened at `now`: moves on to the next.
  void Ticked(Clock::time_point now);

private:
  Clock::duration period;
  Clock::time_point deadline;
};
