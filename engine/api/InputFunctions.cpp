/*
 * Keyboard and mouse functions, each one reading or changing the input state returned by
 * TEvents::PolledInput. MoveMouse, HidePointer and ShowPointer also drive the system pointer
 * through Pointer, so the polled state and the pointer on screen are handled separately.
 */
#include "engine/api/InputFunctions.h"

#include "engine/core/TEvents.h"
#include "platform/Input.h"
#include "platform/Pointer.h"

int KeyHit(int key) { return TEvents::PolledInput().KeyHit(key); }

// The held state is turned into 1 or 0 here, where KeyHit returns its count unchanged.
int KeyDown(int key) { return TEvents::PolledInput().KeyDown(key) ? 1 : 0; }

int GetKey() { return TEvents::PolledInput().TakeCharacter(); }

int FlushKeys() {
  TEvents::PolledInput().FlushKeys();
  return 0;
}

int MouseHit(int button) { return TEvents::PolledInput().MouseHit(button); }

int MouseDown(int button) { return TEvents::PolledInput().MouseDown(button) ? 1 : 0; }

int MouseX() { return TEvents::PolledInput().MouseX(); }

int MouseY() { return TEvents::PolledInput().MouseY(); }

int MouseZ() { return TEvents::PolledInput().MouseZ(); }

int MouseXSpeed() { return TEvents::PolledInput().MouseXSpeed(); }

int MouseYSpeed() { return TEvents::PolledInput().MouseYSpeed(); }

int MouseZSpeed() { return TEvents::PolledInput().MouseZSpeed(); }

// The polled position is placed at (x, y) first, then the real pointer is moved to the same point,
// so both agree afterwards.
int MoveMouse(int x, int y) {
  TEvents::PolledInput().PlaceMouse(x, y);
  Pointer::MoveTo(x, y);
  return 0;
}

int FlushMouse() {
  TEvents::PolledInput().FlushMouse();
  return 0;
}

int HidePointer() {
  Pointer::Show(false);
  return 0;
}

int ShowPointer() {
  Pointer::Show(true);
  return 0;
}
