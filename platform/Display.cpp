#include "platform/Display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/ProcessMemory.h"

namespace {

constexpr const char* OFF_SCREEN_DRIVER = "offscreen";

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The drivers to try when the user has not named one in SDL_VIDEODRIVER: without any window
// system to reach, straight to drawing off-screen (trying Wayland there only prints warnings);
// with X alone, X and then off-screen; otherwise SDL's own order, which ends off-screen too.
const char* DriversToTry() {
  if (Environment("WAYLAND_DISPLAY") != nullptr) return nullptr;
  return Environment("DISPLAY") != nullptr ? "x11,offscreen" : OFF_SCREEN_DRIVER;
}

}  // namespace

bool Display::Start() {
  // SDL's video stays up once started: bringing it down and up again between windows leaves new
  // GL contexts not current on X11 although SDL reports them current. The allocator is settled
  // for the GL driver's buffers before the first context exists.
  static const bool started = [] {
    ProcessMemory::SettleAllocator();
    if (const char* drivers = DriversToTry()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_DEFAULT);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }();
  return started;
}

bool Display::Available() {
  if (!Start()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, OFF_SCREEN_DRIVER) != 0 && std::strcmp(driver, "dummy") != 0;
}

std::string Display::Problem() {
  if (Available()) return "";
  if (const char* display = Environment("DISPLAY")) return std::string("cannot open display ") + display;
  if (const char* display = Environment("WAYLAND_DISPLAY")) return std::string("cannot open Wayland display ") + display;
  return Start() ? "DISPLAY is not set" : std::string("no video driver: ") + SDL_GetError();
}
