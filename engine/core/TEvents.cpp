#include "engine/core/TEvents.h"

#include <memory>

#include "engine/api/InputFunctions.h"
#include "platform/Clock.h"
#include "platform/EventQueue.h"
#include "platform/Input.h"
#include "platform/Timer.h"

namespace {

// Taking the window's events in costs a round trip to the window system (some microseconds), so
// the input queries, which a frame may make dozens of, do it at most this often.
constexpr double QUERY_PUMP_INTERVAL_SECONDS = 0.001;

double last_pump_seconds = -1;
Input engine_input;
std::unique_ptr<EventQueue> engine_queue;

// The engine's queue when its input is the current one: made when the first caller needs input
// and no other queue is live, and current again once the other queues are gone.
EventQueue* OwnQueue() {
  if (Input::Current() == nullptr) {
    if (!engine_queue) engine_queue = std::make_unique<EventQueue>(engine_input);
    Input::SetCurrent(&engine_input);
  }
  return Input::Current() == &engine_input ? engine_queue.get() : nullptr;
}

}  // namespace

Input& TEvents::PolledInput() {
  if (Clock::Seconds() - last_pump_seconds >= QUERY_PUMP_INTERVAL_SECONDS) {
    Pump();
  } else {
    OwnQueue();  // still makes the engine's input current when there is none
  }
  return *Input::Current();
}

void TEvents::Pump() {
  last_pump_seconds = Clock::Seconds();
  if (EventQueue* queue = OwnQueue()) queue->PollEvents();
}

void TEvents::RequestEnd() {
  Input& input = PolledInput();
  input.PressKey(KEY_ESCAPE);
  input.ReleaseKey(KEY_ESCAPE);
  input.RequestTerminate();
}

void TEvents::WaitForTick(const Timer& timer, int ticks_seen) {
  // A loop that comes late, after its tick, still takes in what happened meanwhile.
  Pump();
  if (!timer.IsRunning()) return;
  while (timer.Ticks() == ticks_seen) {
    if (EventQueue* queue = OwnQueue()) {
      // The tick's own event ends the wait, as any other event does.
      queue->WaitEvent();
    } else {
      // Another queue takes the events in; only the timer's count is watched here.
      Clock::Sleep(1);
    }
  }
}
