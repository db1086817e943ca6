/*
 * Pushes synthetic SDL events into SDL's queue and reads them back through an EventQueue, either
 * one at a time from WaitEvent, which returns an Event, or all at once from PollEvents, which
 * feeds them to the Input the queue was built with. Each test starts from an empty SDL queue.
 * Input's key codes are checked as plain numbers, for example 27 for Escape and 49 for the 1 key.
 * The last test checks which Input is current while queues are created and destroyed.
 */
#include "platform/EventQueue.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <thread>

#include "platform/Input.h"
#include "platform/Timer.h"

namespace {

class EventQueueTest : public ::testing::Test {
protected:
  // Pumping first gathers events the system still holds, so the flush removes those too and none
  // of them reaches the test.
  void SetUp() override {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // An ASSERT in a helper ends only the helper; the failed push still marks the test failed.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // Zero-initialised, so every field not set here, such as the key's modifiers, is 0.
  static SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
  }

  static SDL_Event Button(Uint32 type, Uint8 sdl_button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = sdl_button;
    event.button.x = x;
    event.button.y = y;
    return event;
  }

  static SDL_Event Of(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
  }

  static SDL_Event WindowClose() {
    SDL_Event event = Of(SDL_WINDOWEVENT);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
  }

  Input input;
  EventQueue queue{input};
};

// Every pushed event comes back with its id and a null source, since no timer made it; a clipboard
// update maps to NONE. The motion event also moves Input's mouse, checked after the loop.
TEST_F(EventQueueTest, WaitEventIdentifiesWindowEvents) {
  SDL_Event motion = Of(SDL_MOUSEMOTION);
  motion.motion.x = 7;
  motion.motion.y = 9;
  const std::pair<SDL_Event, int> cases[] = {
      {Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), Event::KEY_DOWN},
      {Key(SDL_KEYUP, SDL_SCANCODE_SPACE), Event::KEY_UP},
      {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2), Event::MOUSE_DOWN},
      {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2), Event::MOUSE_UP},
      {motion, Event::MOUSE_MOVE},
      {Of(SDL_QUIT), Event::WINDOW_CLOSE},
      {WindowClose(), Event::WINDOW_CLOSE},
      {Of(SDL_CLIPBOARDUPDATE), Event::NONE},
  };
  for (const auto& [sdl_event, id] : cases) {
    Push(sdl_event);
    Event event = queue.WaitEvent(1000);
    EXPECT_EQ(event.id, id) << "SDL event type " << sdl_event.type;
    EXPECT_EQ(event.source, nullptr);
  }
  EXPECT_EQ(input.MouseX(), 7);
  EXPECT_EQ(input.MouseY(), 9);
}

// The repeat flag keeps the second Escape from counting as a hit, so KeyHit(27) is 1; the key-up
// clears it, while keypad 5, code 101, stays down.
TEST_F(EventQueueTest, KeyEventsUpdateInputWithoutCountingRepeats) {
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1));
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_KP_5));
  Push(Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
  queue.PollEvents();
  EXPECT_EQ(input.KeyHit(27), 1);
  EXPECT_FALSE(input.KeyDown(27));
  EXPECT_TRUE(input.KeyDown(101));
}

// Text yields one character per UTF-8 sequence, and the cut-off lead byte comes through as 0xC3.
// Backspace gives 8 even when repeated and Return gives 13; the A key gives nothing, and 0 means
// no character is left.
TEST_F(EventQueueTest, TextInputAndControlKeysTypeCharacters) {
  SDL_Event text = Of(SDL_TEXTINPUT);
  std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82\xC3");  // a é € 🙂 and a cut-off byte
  Push(text);
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 1));
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
  queue.PollEvents();
  for (int code : {int{'a'}, 0xE9, 0x20AC, 0x1F642, 0xC3, 8, 8, 13}) EXPECT_EQ(input.TakeCharacter(), code);
  EXPECT_EQ(input.TakeCharacter(), 0) << "letters come as text, not from their keys";
}

// The flipped event counts against the plain one: 2 and then 5 flipped add up to -3.
TEST_F(EventQueueTest, TheWheelTurnsBothWays) {
  SDL_Event wheel = Of(SDL_MOUSEWHEEL);
  wheel.wheel.y = 2;
  Push(wheel);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  wheel.wheel.y = 5;
  Push(wheel);
  queue.PollEvents();
  EXPECT_EQ(input.MouseZ(), -3);
}

// F13 has no code in Input, and its press must not be recorded at code 0 either.
TEST_F(EventQueueTest, KeysWithoutCodeAreNotTracked) {
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_F13));
  queue.PollEvents();
  EXPECT_EQ(input.KeyHit(0), 0);
  EXPECT_FALSE(input.KeyDown(0));
}

// Right is button 2 and left 1; two presses of the right make two hits and it stays down because
// its last event is a press. The position follows the last button event, (12, 22).
TEST_F(EventQueueTest, MouseButtonEventsUpdateInput) {
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 22));
  queue.PollEvents();
  EXPECT_EQ(input.MouseHit(2), 2);
  EXPECT_TRUE(input.MouseDown(2));
  EXPECT_TRUE(input.MouseDown(1));
  EXPECT_FALSE(input.MouseDown(3));
  EXPECT_EQ(input.MouseX(), 12);
  EXPECT_EQ(input.MouseY(), 22);
}

// Both a quit and a window close set the request, and AppTerminate reports it once and then clears
// it.
TEST_F(EventQueueTest, CloseRequestsReachAppTerminateOnce) {
  for (const SDL_Event& close : {Of(SDL_QUIT), WindowClose()}) {
    Push(close);
    queue.PollEvents();
    EXPECT_TRUE(input.AppTerminate()) << "SDL event type " << close.type;
    EXPECT_FALSE(input.AppTerminate());
  }
}

// After the sleep a tick from the timer is pending; PollEvents handles the key but leaves the
// tick, which WaitEvent(0) returns with the timer as its source.
TEST_F(EventQueueTest, PollingLeavesTimerTicksForWaitEvent) {
  Timer timer(1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Push(Key(SDL_KEYDOWN, SDL_SCANCODE_1));
  queue.PollEvents();
  EXPECT_EQ(input.KeyHit(49), 1);
  Event event = queue.WaitEvent(0);
  EXPECT_EQ(event.id, Event::TIMER_TICK);
  EXPECT_EQ(event.source, &timer);
}

// A user event carrying the tick code without any timer, or an unknown code, comes back as NONE.
TEST_F(EventQueueTest, ForeignUserEventsAreIgnored) {
  SDL_Event tick_without_timer = Of(SDL_USEREVENT);
  tick_without_timer.user.code = Event::TIMER_TICK;
  SDL_Event other_code = Of(SDL_USEREVENT);
  other_code.user.code = 7;
  for (const SDL_Event& user : {tick_without_timer, other_code}) {
    Push(user);
    EXPECT_EQ(queue.WaitEvent(1000).id, Event::NONE);
  }
}

}  // namespace

// Each new queue makes its own Input current; when the newest one goes, Current becomes null, not
// the outer queue's Input, and it stays null after the outer one goes too.
TEST(EventQueueInput, TheInputOfTheLiveQueueIsTheCurrentOne) {
  Input first_input, second_input;
  {
    EventQueue first(first_input);
    EXPECT_EQ(Input::Current(), &first_input);
    {
      EventQueue second(second_input);
      EXPECT_EQ(Input::Current(), &second_input);
    }
    EXPECT_EQ(Input::Current(), nullptr) << "the newest queue is gone";
  }
  EXPECT_EQ(Input::Current(), nullptr);
}
