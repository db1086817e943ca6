#pragma once

#include <memory>

class Timer;

// A periodic timer that a frame loop waits on, so that the loop runs in real time: CreateTimer
// makes one, WaitTimer waits for its next tick and says how many ticks passed since the last
// wait, FreeTimer ends it. Built on the platform's Timer, whose ticks reach the engine's event
// queue (a slow loop skips ticks instead of piling them up).
class TTimer {
public:
  std::unique_ptr<Timer> timer;
  int ticks_seen = 0;  // ticks counted by the last WaitTimer

  // A timer of `frequency` ticks a second; one that is not positive and finite never ticks.
  static TTimer* CreateTimer(float frequency);
  // Waits until the timer has ticked since the last wait (not at all when it has); returns the
  // ticks since then, 0 for a timer that never ticks.
  int WaitTimer();
  // Stops the timer and deletes it; the pointer is dangling afterwards.
  int FreeTimer();

private:
  TTimer();
  ~TTimer();
};
