#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/api/tarvik.h"
#include "platform/Timer.h"

namespace {

// The frame loop's functions as a program that includes only tarvik.h uses them: the window's
// events, posted here to SDL's queue, reach them through the engine's own event queue.
class FrameLoop : public ::testing::Test {
protected:
  void SetUp() override {
    // The first query makes the engine's queue; what earlier tests left behind is dropped.
    FlushKeys();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    FlushKeys();
    FlushMouse();
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void PushKey(Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.scancode = scancode;
    Push(event);
  }
  static void PushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
  }
};

TEST_F(FrameLoop, KeysCharactersAndTheCloseRequestReachTheQueries) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "\xC3\xA4");
  Push(text);
  Delay(0);  // the loop moves on and takes the events in
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 1);
  EXPECT_EQ(KeyHit(KEY_ESCAPE), 0);
  EXPECT_EQ(KeyDown(KEY_ESCAPE), 0);
  EXPECT_EQ(KeyDown(KEY_LEFT), 1);
  EXPECT_EQ(GetKey(), KEY_ESCAPE) << "Escape types its control character";
  EXPECT_EQ(GetKey(), 0xE4);
  EXPECT_EQ(GetKey(), 0);
  PushKey(SDL_KEYUP, SDL_SCANCODE_LEFT);
  Delay(0);
  EXPECT_EQ(KeyDown(KEY_LEFT), 0);

  // A loop that never waits sees the window's events too, once a millisecond has passed.
  EXPECT_EQ(AppTerminate(), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(AppTerminate(), 1);
  EXPECT_EQ(AppTerminate(), 0);
}

TEST_F(FrameLoop, TheMouseGivesButtonsPositionWheelAndMovementSinceAsked) {
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.x = 40;
  press.button.y = 30;
  Push(press);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 3;
  Push(wheel);
  Delay(0);
  EXPECT_EQ(MouseHit(MOUSE_RIGHT), 1);
  EXPECT_EQ(MouseDown(MOUSE_RIGHT), 1);
  EXPECT_EQ(MouseDown(MOUSE_LEFT), 0);
  EXPECT_EQ(MouseX(), 40);
  EXPECT_EQ(MouseY(), 30);
  EXPECT_EQ(MouseZSpeed(), 3);
  MouseXSpeed();
  MouseYSpeed();

  PushMotion(52, 20);
  Delay(0);
  EXPECT_EQ(MouseXSpeed(), 12);
  EXPECT_EQ(MouseYSpeed(), -10);
  // Moving the pointer is no movement of the user's: mouse look can put it back every frame.
  MoveMouse(400, 300);
  EXPECT_EQ(MouseX(), 400);
  EXPECT_EQ(MouseXSpeed(), 0);
  PushMotion(405, 300);
  Delay(0);
  EXPECT_EQ(MouseXSpeed(), 5);
  EXPECT_EQ(HidePointer(), 0);
  EXPECT_EQ(ShowPointer(), 0);
}

TEST_F(FrameLoop, TimersPaceTheLoopAndCountTheTicksItMissed) {
  TTimer* timer = CreateTimer(100);
  ASSERT_NE(timer, nullptr);
  EXPECT_GE(WaitTimer(timer), 1);
  EXPECT_GE(WaitTimer(timer), 1) << "waits for the next tick";
  const int before = MilliSecs();
  Delay(60);
  EXPECT_GE(MilliSecs() - before, 60);
  // However slowly the machine lets the timer run: a loop that comes three ticks late learns so.
  const int seen = timer->ticks_seen;
  for (int waited_ms = 0; timer->timer->Ticks() < seen + 3 && waited_ms < 60000; ++waited_ms) Delay(1);
  EXPECT_GE(WaitTimer(timer), 3) << "a late loop learns how many ticks it missed";

  // Input that arrives before or while the loop waits is taken in, whether its tick has come
  // already or not.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  WaitTimer(timer);
  EXPECT_EQ(KeyHit(KEY_SPACE), 1);
  FreeTimer(timer);

  for (float frequency : {0.0f, -5.0f, std::nanf("")}) {
    TTimer* never = CreateTimer(frequency);
    EXPECT_EQ(WaitTimer(never), 0) << "a timer that never ticks does not block";
    FreeTimer(never);
  }
  EXPECT_EQ(WaitTimer(nullptr), 0);
  EXPECT_EQ(FreeTimer(nullptr), 0);
}

TEST_F(FrameLoop, WindowFunctionsWithoutAWindowDoNothing) {
  EXPECT_EQ(Flip(1), 0);
  EXPECT_EQ(AppTitle("title"), 0);
  EXPECT_EQ(EndGraphics(), 0);
  const std::string dir = AppDir();
  ASSERT_TRUE(dir.ends_with("/")) << dir;
  EXPECT_TRUE(std::filesystem::exists(dir + "test_engine_api")) << dir;
}

}  // namespace
