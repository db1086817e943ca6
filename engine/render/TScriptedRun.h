#pragma once

#include <string>
#include <utility>
#include <vector>

// A program run for a set number of frames with scripted input, for tests and for pictures made
// on a server. Environment variables set it up; the program needs no code of its own:
//
//   TARVIK_FRAMES=N         after the N-th Flip the program is asked to end: KeyHit(KEY_ESCAPE)
//                           and AppTerminate() report it, as if Escape was pressed and the window
//                           closed
//   TARVIK_SCREENSHOT=FILE  the N-th frame is written to FILE, a PNG, before it is shown
//   TARVIK_HOLD=K,K...      keys held down from the first frame (virtual-key codes, see KEY_*)
//   TARVIK_PRESS=K@F,...    key K hit once before frame F (frames count from 1)
//   TARVIK_MOUSE=X,Y        the pointer held at window pixel (X, Y)
//
// Graphics3D reads them. A scripted run needs no display: without one it draws off-screen. The
// run never ends the program: what keeps it from going on as asked (a variable that cannot be
// read, a screenshot that cannot be written, a window asked for where there is no display and no
// frame count) is handed to Graphics3D, or to Flip for the screenshot, which make the program's
// loop end and say why in GraphicsError. Type-level only.
class TScriptedRun {
public:
  static int frames;  // 0: not scripted
  static std::string screenshot;
  static std::vector<int> held_keys;
  static std::vector<std::pair<int, int>> presses;  // key, frame
  static bool mouse_held;
  static int mouse_x, mouse_y;
  static int frames_shown;

  // Whether Start has read the variables; they are read once a process.
  static bool started;

  // Reads the variables on the first call and gives the first frame its input. False, saying
  // why in `error`, when the program cannot run as asked. `window_shown` says whether the program
  // asks for a visible window.
  static bool Start(bool window_shown, std::string& error);
  // Reads the variables into the fields above; false, saying which is wrong in `error`, when
  // one cannot be read.
  static bool ReadVariables(std::string& error);
  // Before the back buffer is shown: writes the screenshot when this is the last frame. False,
  // saying why in `error`, when it cannot be written.
  static bool BeforeFlip(int width, int height, std::string& error);
  // After it is shown: the scripted input of the next frame, or the request to end.
  static void AfterFlip();
};
