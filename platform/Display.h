#pragma once

#include <string>

// The display that windows open on: the window system (X11 or Wayland) when one can be reached,
// otherwise an off-screen driver (SDL's, over EGL) whose windows are never seen but whose GL
// contexts draw all the same, so that pictures can be made on a machine without any X server.
class Display {
public:
  // Starts SDL's video for the rest of the process, on the first call only. False when not even
  // off-screen drawing is possible.
  static bool Start();
  // Whether windows are seen: a window system was reached. Starts the video.
  static bool Available();
  // Why no window system was reached, for example "DISPLAY is not set"; empty when one was.
  static std::string Problem();
};
