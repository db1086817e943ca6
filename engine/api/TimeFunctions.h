#pragma once

class TTimer;

// Time
//
// A millisecond clock and timers that pace a frame loop, so that it runs at the same speed on
// every machine: wait on a timer once a frame and move things by the ticks it reports.

// Milliseconds since a fixed moment; only differences between two readings mean anything.
int MilliSecs();
// Waits ms milliseconds, then takes in the window's events.
int Delay(int ms);
// A timer that ticks frequency times a second; one whose frequency is not positive never ticks.
TTimer* CreateTimer(float frequency);
// Waits for the timer's next tick, taking in the window's events meanwhile; returns the ticks
// since the last WaitTimer, more than 1 when the loop fell behind (0 for a timer that never
// ticks, or for none).
int WaitTimer(TTimer* timer);
// Stops the timer and frees it.
int FreeTimer(TTimer* timer);
