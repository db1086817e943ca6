#pragma once

class Input;
class Timer;

// The window's events as a program's frame loop takes them in (the procedural API's keyboard,
// mouse, Flip, WaitTimer and Delay). The engine keeps one event queue of its own, made on first
// use, that feeds its own input state. Flip, WaitTimer and Delay take in the waiting events; the
// input queries do too, at most once a millisecond, so a loop that never waits still sees keys,
// the mouse and close requests without paying a round trip to the window system per query.
//
// A program, or a test, that makes its own EventQueue makes its input the current one
// (Input::Current()); the queries then read that input, and its owner takes in its events.
// Type-level only.
class TEvents {
public:
  // The input the queries read, with the window's waiting events taken in when it is the
  // engine's own and a millisecond has passed since they last were: Input::Current(), which is
  // the engine's own unless a newer queue is live.
  static Input& PolledInput();
  // Takes in every waiting window event without reading any input.
  static void Pump();
  // Makes a frame loop end by itself: KeyHit(KEY_ESCAPE) and AppTerminate() report it, as if
  // Escape was pressed and the window closed.
  static void RequestEnd();
  // Blocks until `timer` has ticked since it was last counted (see TTimer), taking in the
  // window's events first and meanwhile. Returns at once for a timer that never ticks.
  static void WaitForTick(const Timer& timer, int ticks_seen);
};
