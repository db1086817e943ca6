/*
 * Reads an example's command-line options into a script, then drives its frame loop. The
 * constructor fills in the frame count, the screenshot path, the held keys, the timed presses and
 * the mouse position. NextFrame, called once a frame, shows the previous frame, saving the
 * screenshot after the last scripted one. It then polls events and feeds the scripted input
 * through ApplyScript, with frames counted from 1.
 */
#include "examples/support/ExampleRun.h"

#include <cstdio>
#include <cstdlib>

#include "engine/render/FrameCapture.h"
#include "engine/render/TGlobal.h"

namespace {

// A whole decimal number, or false.
bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  // Anything left after the digits, as in "12x", fails; the bound keeps the cast to int in range.
  if (*end != '\0' || parsed < -1000000 || parsed > 1000000) return false;
  value = static_cast<int>(parsed);
  return true;
}

// "A<separator>B" as two numbers, or false.
bool ParsePair(const std::string& text, char separator, int& a, int& b) {
  size_t at = text.find(separator);
  // Splits at the first separator, so "65@3" gives 65 and 3; text with no separator fails.
  return at != std::string::npos && ParseInt(text.substr(0, at), a) && ParseInt(text.substr(at + 1), b);
}

}  // namespace

ExampleRun::ExampleRun(int argc, char** argv) : program(argc > 0 ? argv[0] : "example") {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    // Only the first non-option argument becomes the file; a later one is taken as an option and
    // ends in Fail.
    if (!option.starts_with("--") && file.empty()) {
      file = option;
      continue;
    }
    // Fail exits, so every option below has its value.
    if (i + 1 >= argc) Fail(option + " needs a value");
    std::string value = argv[++i];
    int key = 0, at = 0;
    if (option == "--frames" && ParseInt(value, frames) && frames >= 0) continue;
    if (option == "--screenshot") {
      screenshot = value;
      continue;
    }
    if (option == "--hold" && ParseInt(value, key) && key > 0 && key < Input::KEY_CODE_COUNT) {
      held_keys.push_back(key);
      continue;
    }
    if (option == "--press" && ParsePair(value, '@', key, at) && key > 0 && key < Input::KEY_CODE_COUNT) {
      presses.emplace_back(key, at);
      continue;
    }
    if (option == "--mouse" && ParsePair(value, ',', mouse_x, mouse_y)) {
      mouse_set = true;
      continue;
    }
    Fail("bad option " + option + " " + value);
  }
}

void ExampleRun::Fail(const std::string& problem) const {
  std::fprintf(stderr,
               "%s: %s\nusage: %s [--frames N] [--screenshot FILE] [--hold KEY] [--press KEY@FRAME] "
               "[--mouse X,Y] [FILE]\n",
               program.c_str(), problem.c_str(), program.c_str());
  std::exit(2);
}

bool ExampleRun::NextFrame() {
  // Frame 0 has drawn nothing, so the first call neither flips nor saves. With --frames 3, the
  // fourth call saves, flips, then returns false below.
  if (frame > 0 && TGlobal::graphics_window) {
    if (frame == frames) SaveScreenshot();
    TGlobal::graphics_window->Flip();
  }
  if (frames > 0 && frame >= frames) return false;
  events.PollEvents();
  if (input.AppTerminate() || input.KeyHit(KEY_ESCAPE)) return false;
  ++frame;
  ApplyScript();
  return true;
}

void ExampleRun::ApplyScript() {
  // Held keys go down once, on the first frame, and are never released.
  if (frame == 1) {
    for (int key : held_keys) input.PressKey(key);
  }
  for (auto [key, at] : presses) {
    // A press set for frame 0 or past the last frame never fires.
    if (at != frame) continue;
    input.PressKey(key);
    input.ReleaseKey(key);
  }
  // Set every frame, so the real pointer's movement never counts.
  if (mouse_set) input.MoveMouse(mouse_x, mouse_y);
}

void ExampleRun::SaveScreenshot() const {
  if (screenshot.empty()) return;
  std::string error;
  if (!FrameCapture::SaveBackBuffer(TGlobal::graphics_width, TGlobal::graphics_height, screenshot, error)) {
    std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), screenshot.c_str(), error.c_str());
  }
}
