/*
 * Forwards the time functions to the platform clock, the event pump and TTimer. WaitTimer and
 * FreeTimer pass the timer and a lambda that works on it to Forwarding's Query and Command.
 */
#include "engine/api/TimeFunctions.h"

#include "engine/api/Forwarding.h"
#include "engine/core/TEvents.h"
#include "engine/core/TTimer.h"
#include "platform/Clock.h"

using Forwarding::Command;
using Forwarding::Query;

int MilliSecs() { return Clock::Millisecs(); }

int Delay(int ms) {
  Clock::Sleep(ms);
  TEvents::Pump();
  return 0;
}

TTimer* CreateTimer(float frequency) { return TTimer::CreateTimer(frequency); }

int WaitTimer(TTimer* timer) {
  return Query(timer, [](TTimer& t) { return t.WaitTimer(); });
}

int FreeTimer(TTimer* timer) {
  return Command(timer, [](TTimer& t) { t.FreeTimer(); });
}
