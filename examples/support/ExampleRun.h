#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/EventQueue.h"
#include "platform/Input.h"

// The frame loop that every example shares. A person runs an example until Escape or closing the
// window; a test runs it for a fixed number of frames with scripted input and keeps a picture of
// the last one:
//
//   example_NAME [--frames N] [--screenshot FILE] [--hold KEY] [--press KEY@FRAME] [--mouse X,Y]
//                [FILE]
//
// KEY is a virtual-key code (27 Escape, 32 Space, 37-40 the arrows left, up, right, down, 48-57
// digits, 65-90 letters). --hold keeps a key down for the whole run; --press hits it once before
// the given frame (frames count from 1); --mouse puts the pointer at a window pixel. FILE is
// what the example shows, for those that load one (see File).
//
//   ExampleRun run(argc, argv);
//   Graphics3D(800, 600, 0, 2, 60, -1);
//   ... build the scene ...
//   while (run.NextFrame()) {
//     if (run.input.KeyDown(ExampleRun::KEY_LEFT)) TurnEntity(player, 0, 2, 0, 0);
//     UpdateWorld(1);
//     RenderWorld();
//   }
class ExampleRun {
public:
  static constexpr int KEY_ESCAPE = 27;
  static constexpr int KEY_SPACE = 32;
  static constexpr int KEY_LEFT = 37;
  static constexpr int KEY_UP = 38;
  static constexpr int KEY_RIGHT = 39;
  static constexpr int KEY_DOWN = 40;

  // Reads the options above; a wrong one prints the usage and ends the program with status 2.
  ExampleRun(int argc, char** argv);
  ExampleRun(const ExampleRun&) = delete;
  ExampleRun& operator=(const ExampleRun&) = delete;

  // Shows the frame drawn since the last call (writing the screenshot first when it is the last
  // frame of a scripted run), then takes the window's events and the script's input for the next
  // frame. False when the example should end.
  bool NextFrame();
  // The frame being drawn, from 1.
  int Frame() const { return frame; }
  // The FILE argument, or `fallback` when there is none.
  std::string File(const std::string& fallback) const { return file.empty() ? fallback : file; }

  Input input;

private:
  void Fail(const std::string& problem) const;
  void ApplyScript();
  void SaveScreenshot() const;

  EventQueue events{input};
  std::string program;
  int frames = 0;  // 0: until Escape or the window closes
  std::string screenshot;
  std::string file;
  std::vector<int> held_keys;
  std::vector<std::pair<int, int>> presses;  // key, frame
  bool mouse_set = false;
  int mouse_x = 0, mouse_y = 0;
  int frame = 0;
};
