#pragma once

// The mouse pointer over the window whose GL context is current.
class Pointer {
public:
  // Puts the pointer at window pixel (x, y), counted from the top left; nothing without a window.
  static void MoveTo(int x, int y);
  // Shows or hides the pointer while it is over the window.
  static void Show(bool shown);
};
