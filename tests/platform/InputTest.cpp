/*
 * Checks how Input turns SDL scancodes and buttons into numeric codes, and how it keeps per-key
 * and per-button state. Presses add to hit counts that reset when read. Down state follows press
 * and release. Mouse movement and wheel turns are measured per axis since that axis was last
 * queried, and PlaceMouse moves the pointer without counting as movement. Typed characters queue
 * in order up to MAX_TYPED. FlushKeys and FlushMouse drop pending counts but keep held state, and
 * a termination request reads true only once.
 */
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>
#include <SDL_mouse.h>

#include <climits>
#include <utility>

namespace {

// One table row: a scancode and the code KeyCodeFromScancode must return for it, where 0 means the
// key has no code.
struct KeyCase {
  SDL_Scancode scancode;
  int code;
};

TEST(InputTest, ScancodesMapToVirtualKeyCodes) {
  // Left and right modifiers share a code, and keypad Enter matches Return. Letters and digits run
  // consecutively, for example A is 65 and Z is 90. The last row also feeds SDL_NUM_SCANCODES and
  // one past it, so values beyond SDL's range must give 0 rather than index past a table.
  const KeyCase cases[] = {
      {SDL_SCANCODE_BACKSPACE, 8},  {SDL_SCANCODE_TAB, 9},        {SDL_SCANCODE_RETURN, 13},
      {SDL_SCANCODE_KP_ENTER, 13},  {SDL_SCANCODE_LSHIFT, 16},    {SDL_SCANCODE_RSHIFT, 16},
      {SDL_SCANCODE_LCTRL, 17},     {SDL_SCANCODE_RCTRL, 17},     {SDL_SCANCODE_LALT, 18},
      {SDL_SCANCODE_RALT, 18},      {SDL_SCANCODE_ESCAPE, 27},    {SDL_SCANCODE_SPACE, 32},
      {SDL_SCANCODE_LEFT, 37},      {SDL_SCANCODE_UP, 38},        {SDL_SCANCODE_RIGHT, 39},
      {SDL_SCANCODE_DOWN, 40},      {SDL_SCANCODE_0, 48},         {SDL_SCANCODE_1, 49},
      {SDL_SCANCODE_2, 50},         {SDL_SCANCODE_3, 51},         {SDL_SCANCODE_4, 52},
      {SDL_SCANCODE_5, 53},         {SDL_SCANCODE_6, 54},         {SDL_SCANCODE_7, 55},
      {SDL_SCANCODE_8, 56},         {SDL_SCANCODE_9, 57},         {SDL_SCANCODE_A, 65},
      {SDL_SCANCODE_M, 77},         {SDL_SCANCODE_Z, 90},         {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_KP_1, 97},      {SDL_SCANCODE_KP_5, 101},     {SDL_SCANCODE_KP_9, 105},
      {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107}, {SDL_SCANCODE_KP_MINUS, 109},
      {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_F1, 112},
      {SDL_SCANCODE_F12, 123},
      // Keys without a code, and values outside SDL's range.
      {SDL_SCANCODE_UNKNOWN, 0},    {SDL_SCANCODE_F13, 0},        {SDL_SCANCODE_APPLICATION, 0},
      {SDL_NUM_SCANCODES, 0},       {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 1), 0},
  };
  for (const KeyCase& key : cases) {
    // The message names the key through SDL_GetScancodeName, so a failing row can be told apart
    // from the others in the loop.
    EXPECT_EQ(Input::KeyCodeFromScancode(key.scancode), key.code)
        << SDL_GetScancodeName(key.scancode) << " (scancode " << key.scancode << ")";
  }
}

TEST(InputTest, SdlButtonsMapToLeftRightMiddle) {
  // Only SDL's left, right and middle buttons map, to 1, 2 and 3; X1 and the out-of-range values 0
  // and -1 give 0.
  const std::pair<int, int> cases[] = {
      {SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 3},
      {SDL_BUTTON_X1, 0},   {0, 0},                {-1, 0},
  };
  for (const auto& [sdl_button, button] : cases) {
    EXPECT_EQ(Input::MouseButtonFromSdl(sdl_button), button) << "SDL button " << sdl_button;
  }
}

TEST(InputTest, KeyHitCountsPressesUntilQueried) {
  Input input;
  // Key 32 is pressed twice with a release between, and 49 once. So KeyHit(32) first returns 2,
  // then 0 because reading resets it.
  input.PressKey(32);
  input.ReleaseKey(32);
  input.PressKey(32);
  input.PressKey(49);
  EXPECT_TRUE(input.KeyDown(32));
  EXPECT_EQ(input.KeyHit(32), 2);
  EXPECT_EQ(input.KeyHit(32), 0);
  // Querying one key leaves the others' counts alone.
  EXPECT_EQ(input.KeyHit(49), 1);
  input.ReleaseKey(32);
  EXPECT_FALSE(input.KeyDown(32));
}

TEST(InputTest, ReleasedKeyKeepsItsHitsUntilQueried) {
  Input input;
  // A press and release both happen before any query: the hit still counts although the key is no
  // longer down.
  input.PressKey(27);
  input.ReleaseKey(27);
  EXPECT_FALSE(input.KeyDown(27));
  EXPECT_EQ(input.KeyHit(27), 1);
}

TEST(InputTest, MouseButtonsCountHitsAndHoldState) {
  Input input;
  input.PressMouse(2);
  input.ReleaseMouse(2);
  input.PressMouse(2);
  input.PressMouse(1);
  EXPECT_TRUE(input.MouseDown(1));
  EXPECT_TRUE(input.MouseDown(2));
  EXPECT_FALSE(input.MouseDown(3));
  EXPECT_EQ(input.MouseHit(2), 2);
  EXPECT_EQ(input.MouseHit(2), 0);
  EXPECT_EQ(input.MouseHit(1), 1);
  EXPECT_EQ(input.MouseHit(3), 0);
  input.ReleaseMouse(1);
  EXPECT_FALSE(input.MouseDown(1));
}

TEST(InputTest, CodesOutsideTheTablesAreIgnored) {
  Input input;
  // Presses of codes the tables can't hold must leave no trace; the neighbours just inside, key
  // 255 and button 3, are read at the end to show nothing landed on them.
  for (int code : {-1, 256, INT_MIN, INT_MAX}) {
    input.PressKey(code);
    EXPECT_EQ(input.KeyHit(code), 0) << code;
    EXPECT_FALSE(input.KeyDown(code)) << code;
  }
  for (int button : {0, 4, -1, INT_MIN, INT_MAX}) {
    input.PressMouse(button);
    EXPECT_EQ(input.MouseHit(button), 0) << button;
    EXPECT_FALSE(input.MouseDown(button)) << button;
  }
  EXPECT_EQ(input.KeyHit(255), 0);
  EXPECT_EQ(input.MouseHit(3), 0);
}

TEST(InputTest, MovementCountsSinceTheLastQueryOfEachAxisButNotTheProgramsJumps) {
  Input input;
  // Trace: from 0, moving to x 100 gives an X speed of 100, then 0 on the next read. Wheel turns
  // of 2 and -3 sum to a Z of -1.
  input.MoveMouse(100, 50);
  input.TurnWheel(2);
  input.TurnWheel(-3);
  EXPECT_EQ(input.MouseZ(), -1);
  EXPECT_EQ(input.MouseXSpeed(), 100);
  EXPECT_EQ(input.MouseXSpeed(), 0);
  // X was last read at 100, so 90 gives -10; Y has not been read since 0, so 70 gives 70.
  input.MoveMouse(90, 70);
  EXPECT_EQ(input.MouseXSpeed(), -10);
  EXPECT_EQ(input.MouseYSpeed(), 70) << "each axis keeps its own origin";
  EXPECT_EQ(input.MouseZSpeed(), -1);

  // Moving the pointer back to the middle (mouse look) keeps the user's movement not yet read.
  input.MoveMouse(95, 70);
  // Before the jump, the user moved X from 90 to 95 (+5), unread. After it, 400 to 403 adds 3,
  // giving 8. Y stayed at 70, then 300 to 290 gives -10.
  input.PlaceMouse(400, 300);
  EXPECT_EQ(input.MouseX(), 400);
  input.MoveMouse(403, 290);
  EXPECT_EQ(input.MouseXSpeed(), 5 + 3);
  EXPECT_EQ(input.MouseYSpeed(), -10);

  input.MoveMouse(500, 500);
  input.TurnWheel(4);
  input.PressMouse(1);
  // After the flush the earlier movement, wheel turns and button hits all read 0, while button 1
  // is still down.
  input.FlushMouse();
  EXPECT_EQ(input.MouseXSpeed(), 0);
  EXPECT_EQ(input.MouseZSpeed(), 0);
  EXPECT_EQ(input.MouseHit(1), 0);
  EXPECT_TRUE(input.MouseDown(1)) << "a held button stays held";
}

TEST(InputTest, CharactersComeOutInTypingOrderUntilFlushed) {
  Input input;
  // An empty queue gives 0, which is also how the drain loop below knows to stop.
  EXPECT_EQ(input.TakeCharacter(), 0);
  for (int code : {int{'h'}, 0xE9, 8}) input.TypeCharacter(code);
  EXPECT_EQ(input.TakeCharacter(), 'h');
  EXPECT_EQ(input.TakeCharacter(), 0xE9);
  EXPECT_EQ(input.TakeCharacter(), 8);
  EXPECT_EQ(input.TakeCharacter(), 0);

  // Ten more characters than MAX_TYPED are typed without reading; only MAX_TYPED come out.
  for (int i = 0; i < Input::MAX_TYPED + 10; ++i) input.TypeCharacter('a' + i % 26);
  int taken = 0;
  while (input.TakeCharacter() != 0) ++taken;
  EXPECT_EQ(taken, Input::MAX_TYPED) << "characters nobody reads are dropped past the limit";

  input.TypeCharacter('x');
  input.PressKey(65);
  // FlushKeys empties the character queue and key hits together.
  input.FlushKeys();
  EXPECT_EQ(input.TakeCharacter(), 0);
  EXPECT_EQ(input.KeyHit(65), 0);
  EXPECT_TRUE(input.KeyDown(65)) << "a held key stays held";
}

TEST(InputTest, AppTerminateIsClearedWhenRead) {
  Input input;
  EXPECT_FALSE(input.AppTerminate());
  // Two requests still give a single true, and the flag clears on that read.
  input.RequestTerminate();
  input.RequestTerminate();
  EXPECT_TRUE(input.AppTerminate());
  EXPECT_FALSE(input.AppTerminate());
}

}  // namespace
