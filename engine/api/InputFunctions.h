#pragma once

// Keyboard and mouse
//
// The keyboard and the mouse as a frame loop polls them. Keys are the virtual-key codes named by
// the KEY_ constants (a letter's or a digit's code is its capital's character code: 'A' is 65);
// buttons are 1 left, 2 right, 3 middle. A hit is a press since the function last asked about
// that key or button. Flip, WaitTimer and Delay take in the window's events; so do the functions
// here when a millisecond has passed since, so that a loop that never waits still sees them.

// Key codes: editing and control keys.

inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_SHIFT = 16;
inline constexpr int KEY_CONTROL = 17;
inline constexpr int KEY_ALT = 18;
inline constexpr int KEY_PAUSE = 19;
inline constexpr int KEY_CAPS_LOCK = 20;
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int KEY_SPACE = 32;
inline constexpr int KEY_PAGE_UP = 33;
inline constexpr int KEY_PAGE_DOWN = 34;
inline constexpr int KEY_END = 35;
inline constexpr int KEY_HOME = 36;
inline constexpr int KEY_LEFT = 37;
inline constexpr int KEY_UP = 38;
inline constexpr int KEY_RIGHT = 39;
inline constexpr int KEY_DOWN = 40;
inline constexpr int KEY_PRINT_SCREEN = 44;
inline constexpr int KEY_INSERT = 45;
inline constexpr int KEY_DELETE = 46;
inline constexpr int KEY_NUM_LOCK = 144;
inline constexpr int KEY_SCROLL_LOCK = 145;

// Key codes: the digits of the main keyboard and the letters.

inline constexpr int KEY_0 = 48;
inline constexpr int KEY_1 = 49;
inline constexpr int KEY_2 = 50;
inline constexpr int KEY_3 = 51;
inline constexpr int KEY_4 = 52;
inline constexpr int KEY_5 = 53;
inline constexpr int KEY_6 = 54;
inline constexpr int KEY_7 = 55;
inline constexpr int KEY_8 = 56;
inline constexpr int KEY_9 = 57;
inline constexpr int KEY_A = 65;
inline constexpr int KEY_B = 66;
inline constexpr int KEY_C = 67;
inline constexpr int KEY_D = 68;
inline constexpr int KEY_E = 69;
inline constexpr int KEY_F = 70;
inline constexpr int KEY_G = 71;
inline constexpr int KEY_H = 72;
inline constexpr int KEY_I = 73;
inline constexpr int KEY_J = 74;
inline constexpr int KEY_K = 75;
inline constexpr int KEY_L = 76;
inline constexpr int KEY_M = 77;
inline constexpr int KEY_N = 78;
inline constexpr int KEY_O = 79;
inline constexpr int KEY_P = 80;
inline constexpr int KEY_Q = 81;
inline constexpr int KEY_R = 82;
inline constexpr int KEY_S = 83;
inline constexpr int KEY_T = 84;
inline constexpr int KEY_U = 85;
inline constexpr int KEY_V = 86;
inline constexpr int KEY_W = 87;
inline constexpr int KEY_X = 88;
inline constexpr int KEY_Y = 89;
inline constexpr int KEY_Z = 90;

// Key codes: the keypad (the debug views' keys) and the function keys.

inline constexpr int KEY_PAD_0 = 96;
inline constexpr int KEY_PAD_1 = 97;
inline constexpr int KEY_PAD_2 = 98;
inline constexpr int KEY_PAD_3 = 99;
inline constexpr int KEY_PAD_4 = 100;
inline constexpr int KEY_PAD_5 = 101;
inline constexpr int KEY_PAD_6 = 102;
inline constexpr int KEY_PAD_7 = 103;
inline constexpr int KEY_PAD_8 = 104;
inline constexpr int KEY_PAD_9 = 105;
inline constexpr int KEY_PAD_MULTIPLY = 106;
inline constexpr int KEY_PAD_PLUS = 107;
inline constexpr int KEY_PAD_MINUS = 109;
inline constexpr int KEY_PAD_PERIOD = 110;
inline constexpr int KEY_PAD_DIVIDE = 111;
inline constexpr int KEY_F1 = 112;
inline constexpr int KEY_F2 = 113;
inline constexpr int KEY_F3 = 114;
inline constexpr int KEY_F4 = 115;
inline constexpr int KEY_F5 = 116;
inline constexpr int KEY_F6 = 117;
inline constexpr int KEY_F7 = 118;
inline constexpr int KEY_F8 = 119;
inline constexpr int KEY_F9 = 120;
inline constexpr int KEY_F10 = 121;
inline constexpr int KEY_F11 = 122;
inline constexpr int KEY_F12 = 123;

// Key codes: punctuation, by the key's place on a US keyboard.

inline constexpr int KEY_SEMICOLON = 186;
inline constexpr int KEY_EQUALS = 187;
inline constexpr int KEY_COMMA = 188;
inline constexpr int KEY_MINUS = 189;
inline constexpr int KEY_PERIOD = 190;
inline constexpr int KEY_SLASH = 191;
inline constexpr int KEY_GRAVE = 192;
inline constexpr int KEY_LEFT_BRACKET = 219;
inline constexpr int KEY_BACKSLASH = 220;
inline constexpr int KEY_RIGHT_BRACKET = 221;
inline constexpr int KEY_APOSTROPHE = 222;

// Mouse buttons.

inline constexpr int MOUSE_LEFT = 1;
inline constexpr int MOUSE_RIGHT = 2;
inline constexpr int MOUSE_MIDDLE = 3;

// The keyboard.

// The number of times key was pressed since the last KeyHit of it.
int KeyHit(int key);
// 1 while key is held down, else 0.
int KeyDown(int key);
// The oldest character typed that has not been read, as a Unicode code point (8 backspace, 9 tab,
// 13 enter, 27 escape among them); 0 when none waits.
int GetKey();
// Forgets every key hit and every character typed so far.
int FlushKeys();

// The mouse.

// The number of times button was pressed since the last MouseHit of it.
int MouseHit(int button);
// 1 while button is held down, else 0.
int MouseDown(int button);
// The pointer's window x, in pixels from the left.
int MouseX();
// The pointer's window y, in pixels from the top.
int MouseY();
// The wheel's position: notches turned away from the user, less those turned back.
int MouseZ();
// How far the pointer moved right since the last MouseXSpeed (for mouse look).
int MouseXSpeed();
// How far the pointer moved down since the last MouseYSpeed.
int MouseYSpeed();
// How many notches the wheel turned since the last MouseZSpeed.
int MouseZSpeed();
// Puts the pointer at window pixel (x, y); the jump does not count as movement.
int MoveMouse(int x, int y);
// Forgets every button hit and the movement so far.
int FlushMouse();
// Hides the pointer while it is over the window.
int HidePointer();
// Shows the pointer again.
int ShowPointer();
