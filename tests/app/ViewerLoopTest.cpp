#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Viewer.h"

namespace {

void PushKey(SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.type = SDL_KEYDOWN;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
}

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

}  // namespace

// The loop must end on Escape or on a close request, whether or not timer ticks arrive.
TEST(ViewerLoop, EndsOnEscapeOrACloseRequest) {
  Viewer viewer;
  ASSERT_TRUE(viewer.Open());
  PushKey(SDL_SCANCODE_ESCAPE);
  viewer.Run();
  PushQuit();
  viewer.Run();
  SUCCEED();
}
