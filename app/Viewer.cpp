#include "app/Viewer.h"

namespace {

constexpr int KEY_ESCAPE = 27;
// Back, depth and accumulation buffers, with the driver's double buffering.
constexpr int WINDOW_FLAGS = 42 | GraphicsWindow::BACK_BUFFER;

}  // namespace

Viewer::Viewer() : events(input) {}

bool Viewer::Open() {
  window = std::make_unique<GraphicsWindow>(WINDOW_WIDTH, WINDOW_HEIGHT, 0, FRAME_RATE, WINDOW_FLAGS);
  if (!window->IsOpen()) return false;
  timer = std::make_unique<Timer>(FRAME_RATE);
  return true;
}

void Viewer::Run() {
  while (!input.AppTerminate()) {
    if (input.KeyHit(KEY_ESCAPE)) return;
    Event event = events.WaitEvent();
    if (event.id != Event::TIMER_TICK || event.source != timer.get()) continue;
    window->Flip();
  }
}
