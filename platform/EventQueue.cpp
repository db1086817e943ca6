/*
 * Turns SDL events into Event values while updating the Input that the constructor registers as
 * current. WaitEvent blocks for one event, and PollEvents drains all but user events. Both go
 * through Dispatch, which switches on the SDL type and hands keys, buttons, closes and timer ticks
 * to helpers. Text input is decoded from UTF-8 into separately typed characters.
 */
#include "platform/EventQueue.h"

#include <SDL.h>

#include <vector>

#include "platform/Input.h"
#include "platform/Timer.h"

namespace {

constexpr int CONTROL_CHARACTER_KEYS[] = {8, 9, 13, 27};  // backspace, tab, enter, escape

bool IsControlCharacterKey(int code) {
  for (int key : CONTROL_CHARACTER_KEYS) {
    if (key == code) return true;
  }
  return false;
}

// The code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::vector<int> CodePoints(const char* text) {
  std::vector<int> codes;
  const auto* byte = reinterpret_cast<const unsigned char*>(text);
  while (*byte != 0) {
    // The lead byte sets the sequence length and the mask keeps its payload bits: for é (C3 A9),
    // the length is 2, 0xC3 & 0x1F gives 3, and (3 << 6) | 0x29 gives 233.
    int length = *byte >= 0xF0 ? 4 : *byte >= 0xE0 ? 3 : *byte >= 0xC0 ? 2 : 1;
    int code = length == 1 ? *byte : *byte & (0x7F >> length);
    int taken = 1;
    while (taken < length && (byte[taken] & 0xC0) == 0x80) code = (code << 6) | (byte[taken++] & 0x3F);
    // A sequence cut short by a byte that is not a continuation falls back to its lead byte alone;
    // the bytes after it are decoded on the next pass.
    if (taken < length) {
      code = *byte;
      taken = 1;
    }
    codes.push_back(code);
    byte += taken;
  }
  return codes;
}

}  // namespace

EventQueue::EventQueue(Input& input)
    : input(input), events_ready(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
  Input::SetCurrent(&input);
}

EventQueue::~EventQueue() {
  // Clears the current input only if no other queue has set its own since.
  if (Input::Current() == &input) Input::SetCurrent(nullptr);
  if (events_ready) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

Event EventQueue::WaitEvent() {
  SDL_Event event;
  if (SDL_WaitEvent(&event) != 1) return {};
  return Dispatch(event);
}

Event EventQueue::WaitEvent(int timeout_ms) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 1) return {};
  return Dispatch(event);
}

void EventQueue::PollEvents() {
  SDL_PumpEvents();
  // Peeking in two type ranges skips exactly SDL_USEREVENT, which carries the timer ticks.
  DispatchRange(SDL_FIRSTEVENT, SDL_USEREVENT - 1);
  DispatchRange(SDL_USEREVENT + 1, SDL_LASTEVENT);
}

void EventQueue::DispatchRange(Uint32 first_type, Uint32 last_type) {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, first_type, last_type) == 1) Dispatch(event);
}

Event EventQueue::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return DispatchKey(event.key);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return DispatchMouseButton(event.button);
    case SDL_MOUSEMOTION:
      input.MoveMouse(event.motion.x, event.motion.y);
      return {Event::MOUSE_MOVE};
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports a reversed y, so it is negated to make one sign always mean the
      // same physical turn.
      input.TurnWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      return {Event::MOUSE_WHEEL};
    case SDL_TEXTINPUT:
      for (int code : CodePoints(event.text.text)) input.TypeCharacter(code);
      return {};
    case SDL_QUIT:
      return DispatchClose();
    case SDL_WINDOWEVENT:
      return event.window.event == SDL_WINDOWEVENT_CLOSE ? DispatchClose() : Event{};
    case SDL_USEREVENT:
      return DispatchUser(event.user);
    default:
      return {};
  }
}

Event EventQueue::DispatchKey(const SDL_KeyboardEvent& key) {
  int code = Input::KeyCodeFromScancode(key.keysym.scancode);
  if (key.type == SDL_KEYUP) {
    input.ReleaseKey(code);
    return {Event::KEY_UP};
  }
  // Text input brings printable characters only; these keys type their control characters,
  // repeating as they are held.
  if (IsControlCharacterKey(code)) input.TypeCharacter(code);
  // Auto-repeat is not a new press; keys without a code are not tracked at all.
  if (code != 0 && key.repeat == 0) input.PressKey(code);
  return {Event::KEY_DOWN};
}

Event EventQueue::DispatchMouseButton(const SDL_MouseButtonEvent& button) {
  // The position is updated first, so the press or release is recorded where it happened.
  input.MoveMouse(button.x, button.y);
  int number = Input::MouseButtonFromSdl(button.button);
  if (button.type == SDL_MOUSEBUTTONUP) {
    input.ReleaseMouse(number);
    return {Event::MOUSE_UP};
  }
  input.PressMouse(number);
  return {Event::MOUSE_DOWN};
}

Event EventQueue::DispatchClose() {
  input.RequestTerminate();
  return {Event::WINDOW_CLOSE};
}

Event EventQueue::DispatchUser(const SDL_UserEvent& user) {
  // Other user codes, and ticks without a timer pointer, come back as NONE; a tick tells its timer
  // it was delivered before the event is returned.
  if (user.code != Event::TIMER_TICK || user.data1 == nullptr) return {};
  auto* timer = static_cast<Timer*>(user.data1);
  timer->TickDelivered();
  return {Event::TIMER_TICK, timer};
}
