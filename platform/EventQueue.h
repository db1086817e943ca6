#pragma once

#include <SDL_events.h>

class Input;

// One event taken from the queue: what happened and, for timer ticks, which timer ticked.
struct Event {
  static constexpr int NONE = 0;
  static constexpr int KEY_DOWN = 257;
  static constexpr int KEY_UP = 258;
  static constexpr int MOUSE_DOWN = 1025;
  static constexpr int MOUSE_UP = 1026;
  static constexpr int MOUSE_MOVE = 1027;
  static constexpr int MOUSE_WHEEL = 1028;
  static constexpr int TIMER_TICK = 2049;
  static constexpr int WINDOW_CLOSE = 16386;

  int id = NONE;
  void* source = nullptr;
};

// The main thread's event queue. Taking an event off the queue also brings the given input
// state up to date, so keys and buttons can be polled between events; while the queue lives,
// that input is Input::Current(). Use it from the main
// thread only; timers post to it from their own threads.
class EventQueue {
public:
  explicit EventQueue(Input& input);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Blocks until the next event arrives. Events that nobody polls for come back as NONE.
  Event WaitEvent();
  // Like WaitEvent, but gives up after `timeout_ms` milliseconds and then returns NONE.
  Event WaitEvent(int timeout_ms);
  // Handles every window and input event waiting now, without blocking. Timer ticks stay
  // queued for WaitEvent.
  void PollEvents();

private:
  Event Dispatch(const SDL_Event& event);
  Event DispatchKey(const SDL_KeyboardEvent& key);
  Event DispatchMouseButton(const SDL_MouseButtonEvent& button);
  Event DispatchClose();
  static Event DispatchUser(const SDL_UserEvent& user);
  void DispatchRange(Uint32 first_type, Uint32 last_type);

  Input& input;
  bool events_ready;
};
