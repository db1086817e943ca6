/*
 * Owns a platform Timer; WaitTimer blocks until its tick count passes ticks_seen, then returns the
 * gap.
 */
#include "engine/core/TTimer.h"

#include "engine/core/TEvents.h"
#include "platform/Timer.h"

TTimer::TTimer() = default;
TTimer::~TTimer() = default;

TTimer* TTimer::CreateTimer(float frequency) {
  auto* timer = new TTimer();
  timer->timer = std::make_unique<Timer>(frequency);
  return timer;
}

int TTimer::WaitTimer() {
  TEvents::WaitForTick(*timer, ticks_seen);
  int now = timer->Ticks();
  // For example, if the last wait saw 5 and the timer now reads 8, this returns 3.
  int passed = now - ticks_seen;
  ticks_seen = now;
  return passed;
}

int TTimer::FreeTimer() {
  delete this;
  return 0;
}
