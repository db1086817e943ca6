/*
 * Measures time on the steady clock from one origin, captured when this file's statics are
 * initialised, so both readers count from the same zero.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {
const auto clock_origin = std::chrono::steady_clock::now();
}

int Clock::Millisecs() {
  auto elapsed = std::chrono::steady_clock::now() - clock_origin;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

double Clock::Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - clock_origin).count();
}

void Clock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
