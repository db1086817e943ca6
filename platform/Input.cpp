/*
 * Turns SDL key and button identifiers into virtual-key codes and button numbers, and keeps for
 * each key and button a switch with a hit count and a held flag. Pointer and wheel positions are
 * stored with an origin each, and the speed queries report and consume the change since that
 * origin. Hit counts, movement, typed characters and the close request all reset when read.
 */
#include "platform/Input.h"

#include <SDL_mouse.h>

namespace {

// A key in [first, last] gets first_code plus its distance from first: SDL_SCANCODE_C, two after
// A, gives 67; F5 gives 112 + 4 = 116.
struct ScancodeRange {
  SDL_Scancode first;
  SDL_Scancode last;
  int first_code;
};

// Runs of keys whose SDL scancodes and virtual-key codes both count up together.
constexpr ScancodeRange SCANCODE_RANGES[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 65},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, 49},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, 112},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, 97},
};

struct ScancodeKey {
  SDL_Scancode scancode;
  int code;
};

// Keys outside any run. Digit 0 is here because its code, 48, comes before the 1–9 run; left and
// right Shift, Ctrl and Alt, and both Enter keys, share one code and so one switch.
constexpr ScancodeKey SINGLE_KEYS[] = {
    {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
};

}  // namespace

int Input::KeyCodeFromScancode(SDL_Scancode scancode) {
  for (const ScancodeRange& range : SCANCODE_RANGES) {
    if (scancode >= range.first && scancode <= range.last) {
      return range.first_code + (scancode - range.first);
    }
  }
  for (const ScancodeKey& key : SINGLE_KEYS) {
    if (key.scancode == scancode) return key.code;
  }
  // Keys in neither table give 0; fed to PressKey, that lands on switch 0 like any other code.
  return 0;
}

// Extra buttons give 0, which ButtonIndex turns into -1, so PressMouse and ReleaseMouse ignore
// them.
int Input::MouseButtonFromSdl(int sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

// One template serves both the mutable and the const tables, returning Switch* or const Switch* to
// match. Key code 256 or button index -1 gives null, which the helpers below treat as nothing to
// do.
template <typename Switches>
auto Input::Find(Switches& switches, int index) -> decltype(&switches[0]) {
  if (index < 0 || index >= static_cast<int>(switches.size())) return nullptr;
  return &switches[static_cast<size_t>(index)];
}

int Input::ButtonIndex(int button) { return button > 0 ? button - 1 : -1; }

// A press while the switch is already down still adds a hit.
void Input::Press(Switch* control) {
  if (control == nullptr) return;
  ++control->hits;
  control->down = true;
}

void Input::Release(Switch* control) {
  if (control != nullptr) control->down = false;
}

int Input::TakeHits(Switch* control) {
  if (control == nullptr) return 0;
  int hits = control->hits;
  control->hits = 0;
  return hits;
}

bool Input::IsDown(const Switch* control) { return control != nullptr && control->down; }

void Input::PressKey(int code) { Press(Find(keys, code)); }

void Input::ReleaseKey(int code) { Release(Find(keys, code)); }

void Input::PressMouse(int button) { Press(Find(buttons, ButtonIndex(button))); }

void Input::ReleaseMouse(int button) { Release(Find(buttons, ButtonIndex(button))); }

void Input::MoveMouse(int x, int y) {
  mouse_x = x;
  mouse_y = y;
}

// Moves the origins by the same jump so that the next speed query sees only the user's own
// movement: with origin 100 and pointer 120, placing the pointer at 300 makes the origin 280, so
// MouseXSpeed still gives 20.
void Input::PlaceMouse(int x, int y) {
  origin_x += x - mouse_x;
  origin_y += y - mouse_y;
  MoveMouse(x, y);
}

void Input::TurnWheel(int notches) { wheel += notches; }

void Input::TypeCharacter(int code) {
  if (typed.size() < MAX_TYPED) typed.push_back(code);
}

void Input::RequestTerminate() { terminate_requested = true; }

int Input::KeyHit(int code) { return TakeHits(Find(keys, code)); }

bool Input::KeyDown(int code) const { return IsDown(Find(keys, code)); }

int Input::MouseHit(int button) { return TakeHits(Find(buttons, ButtonIndex(button))); }

bool Input::MouseDown(int button) const { return IsDown(Find(buttons, ButtonIndex(button))); }

// Position 130 against origin 100 gives 30 and leaves the origin at 130, so a second query gives
// 0.
int Input::TakeMovement(int position, int& origin) {
  int movement = position - origin;
  origin = position;
  return movement;
}

int Input::MouseXSpeed() { return TakeMovement(mouse_x, origin_x); }

int Input::MouseYSpeed() { return TakeMovement(mouse_y, origin_y); }

int Input::MouseZSpeed() { return TakeMovement(wheel, origin_z); }

int Input::TakeCharacter() {
  if (typed.empty()) return 0;
  int code = typed.front();
  typed.pop_front();
  return code;
}

void Input::FlushKeys() {
  for (Switch& key : keys) key.hits = 0;
  typed.clear();
}

// Moving each origin to the current position makes the next speed query on each axis give 0 until
// more movement comes.
void Input::FlushMouse() {
  for (Switch& button : buttons) button.hits = 0;
  origin_x = mouse_x;
  origin_y = mouse_y;
  origin_z = wheel;
}

bool Input::AppTerminate() {
  bool requested = terminate_requested;
  terminate_requested = false;
  return requested;
}

namespace {

// A single pointer for the whole process, with no locking around setting or reading it.
Input* current_input = nullptr;

}  // namespace

Input* Input::Current() { return current_input; }

void Input::SetCurrent(Input* input) { current_input = input; }
