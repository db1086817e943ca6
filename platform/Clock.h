#pragma once

// A monotonic millisecond clock.
class Clock {
public:
  // Milliseconds since an arbitrary fixed point; only differences are meaningful.
  static int Millisecs();
  // The same clock with sub-millisecond resolution, for measurements.
  static double Seconds();
  // Sleeps for `milliseconds` (nothing for 0 or less).
  static void Sleep(int milliseconds);
};
