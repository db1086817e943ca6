#pragma once

#include <SDL_scancode.h>

#include <array>
#include <deque>

// Keyboard and mouse state as the program polls it. The event queue feeds it from the window's
// events through the Press/Release/Move entry points, which tests may call directly.
// Keys are Windows virtual-key codes (27 escape, 32 space, 48-57 digits, 65-90 letters,
// 96-111 keypad, 112-123 F1-F12); buttons are 1 left, 2 right, 3 middle.
class Input {
public:
  static constexpr int KEY_CODE_COUNT = 256;
  static constexpr int MOUSE_BUTTON_COUNT = 3;
  static constexpr int MAX_TYPED = 256;

  // The virtual-key code of a physical key, 0 for keys without one. Keys are taken by
  // position, so digits and letters keep their codes whatever the keyboard layout.
  static int KeyCodeFromScancode(SDL_Scancode scancode);
  // The button number for an SDL mouse button, 0 for buttons without one.
  static int MouseButtonFromSdl(int sdl_button);

  void PressKey(int code);
  void ReleaseKey(int code);
  void PressMouse(int button);
  void ReleaseMouse(int button);
  // The pointer's position as the window reports it.
  void MoveMouse(int x, int y);
  // The pointer put somewhere by the program: the jump is not movement (see MouseXSpeed).
  void PlaceMouse(int x, int y);
  // Wheel notches, positive away from the user.
  void TurnWheel(int notches);
  // A character typed, as a Unicode code point; characters past MAX_TYPED waiting are dropped.
  void TypeCharacter(int code);
  void RequestTerminate();

  // Presses since the last query of this key; the query resets the count.
  int KeyHit(int code);
  bool KeyDown(int code) const;
  // Presses since the last query of this button; the query resets the count.
  int MouseHit(int button);
  bool MouseDown(int button) const;
  int MouseX() const { return mouse_x; }
  int MouseY() const { return mouse_y; }
  // The wheel's position: notches turned away from the user, less those turned back.
  int MouseZ() const { return wheel; }
  // Movement along an axis since the last query of that axis; the query resets it.
  int MouseXSpeed();
  int MouseYSpeed();
  int MouseZSpeed();
  // The oldest character typed that has not been taken yet, 0 when none waits.
  int TakeCharacter();
  // Forgets key hits and the characters typed; held keys stay held.
  void FlushKeys();
  // Forgets button hits and movement; held buttons stay held.
  void FlushMouse();
  // Whether the window was asked to close since the last call; the call clears the request.
  bool AppTerminate();

  // The input that the window's events keep up to date: the one given to the most recently
  // made event queue while that queue lives, none otherwise. Engine code that reads keys
  // without being handed an Input (the debug views) reads this one.
  static Input* Current();
  static void SetCurrent(Input* input);

private:
  struct Switch {
    int hits = 0;
    bool down = false;
  };
  // The switch at `index`, or none when the index is outside the table.
  template <typename Switches>
  static auto Find(Switches& switches, int index) -> decltype(&switches[0]);
  static int ButtonIndex(int button);
  static void Press(Switch* control);
  static void Release(Switch* control);
  static int TakeHits(Switch* control);
  static bool IsDown(const Switch* control);
  // `position` less `origin`, with the origin moved up to the position.
  static int TakeMovement(int position, int& origin);

  std::array<Switch, KEY_CODE_COUNT> keys{};
  // Button n is kept at index n - 1.
  std::array<Switch, MOUSE_BUTTON_COUNT> buttons{};
  int mouse_x = 0;
  int mouse_y = 0;
  int wheel = 0;
  // Where the pointer and wheel were when their movement was last asked for.
  int origin_x = 0;
  int origin_y = 0;
  int origin_z = 0;
  std::deque<int> typed;
  bool terminate_requested = false;
};
