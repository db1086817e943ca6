/*
 * Moves the deadline on a period per tick, or restarts it from a tick that came over a period
 * late.
 */
#include "platform/TickSchedule.h"

TickSchedule::TickSchedule(Clock::time_point start, Clock::duration period)
    : period(period), deadline(start + period) {}

void TickSchedule::Ticked(Clock::time_point now) {
  deadline += period;
  if (deadline < now) deadline = now + period;
}
