#pragma once

#include <memory>

#include "platform/EventQueue.h"
#include "platform/GraphicsWindow.h"
#include "platform/Input.h"
#include "platform/Timer.h"

// The viewer's window and its timer-driven main loop.
class Viewer {
public:
  static constexpr int WINDOW_WIDTH = 1920;
  static constexpr int WINDOW_HEIGHT = 1200;
  static constexpr int FRAME_RATE = 60;

  Viewer();

  // Opens the window and starts the frame timer. Returns false when no window can be opened.
  bool Open();
  // Runs until Escape is hit or the window is asked to close.
  void Run();

private:
  Input input;
  EventQueue events;
  std::unique_ptr<GraphicsWindow> window;
  std::unique_ptr<Timer> timer;
};
