/*
 * Reads the TARVIK_* environment variables once per process into the class's static fields, then
 * drives the run from the two buffer-swap hooks. Start runs Prepare on its first call only, which
 * parses every variable, checks the screenshot path and feeds frame 1's input; the outcome is kept
 * in start_problem, so every later call reports the same problem. BeforeFlip saves the back buffer
 * when the frame about to be shown is the last one, and AfterFlip counts shown frames, feeds the
 * next frame's input and asks for the end once the count is reached. With frames at 0 the hooks
 * only count.
 */
#include "engine/render/TScriptedRun.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/TEvents.h"
#include "engine/render/FrameCapture.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/PngWriter.h"

int TScriptedRun::frames = 0;
std::string TScriptedRun::screenshot;
std::vector<int> TScriptedRun::held_keys;
std::vector<std::pair<int, int>> TScriptedRun::presses;
bool TScriptedRun::mouse_held = false;
int TScriptedRun::mouse_x = 0;
int TScriptedRun::mouse_y = 0;
int TScriptedRun::frames_shown = 0;
bool TScriptedRun::started = false;

namespace {

// Also the highest frame a TARVIK_PRESS entry may name.
constexpr int MOST_FRAMES = 1000000;
// Inclusive upper bound for each TARVIK_MOUSE coordinate.
constexpr int LARGEST_PIXEL = 1 << 16;

// Why the variables read at the start keep the run from going on, "" when nothing does.
std::string start_problem;

// An unset variable and an empty one both give "", which every caller treats as not given.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The whole of `text` as a number in [low, high].
bool ParseNumber(const std::string& text, int low, int high, int& value) {
  int parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be consumed: "12x" stops at 'x' and is refused, as are "" and text with
  // leading spaces or '+', which std::from_chars does not accept.
  if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// "A<separator>B" as two numbers.
bool ParsePair(const std::string& text, char separator, int high_a, int high_b, int& a, int& b) {
  // Splits at the first separator only, so "65@3@4" leaves "3@4" for the second number, which
  // fails. Both halves may be 0; callers that need more check it themselves.
  size_t at = text.find(separator);
  return at != std::string::npos && ParseNumber(text.substr(0, at), 0, high_a, a) &&
         ParseNumber(text.substr(at + 1), 0, high_b, b);
}

std::vector<std::string> CommaSeparated(const std::string& text) {
  std::vector<std::string> items;
  // A non-empty text gives one item per comma plus one, so "1,,2" or a trailing comma yields an
  // empty item, which ParseNumber then refuses.
  if (text.empty()) return items;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    items.push_back(text.substr(start, comma - start));
  }
  items.push_back(text.substr(start));
  return items;
}

std::string Refusal(const char* variable, const std::string& value, const char* expected) {
  return std::string(variable) + ": " + expected + ", not \"" + value + "\"";
}

}  // namespace

bool TScriptedRun::ReadVariables(std::string& error) {
  const std::string frame_count = Variable("TARVIK_FRAMES");
  // Unset leaves frames at 0, the unscripted run; the screenshot check below relies on this having
  // run first.
  if (!frame_count.empty() && !ParseNumber(frame_count, 1, MOST_FRAMES, frames)) {
    error = Refusal("TARVIK_FRAMES", frame_count, "a whole number from 1 to 1000000");
    return false;
  }
  screenshot = Variable("TARVIK_SCREENSHOT");
  if (!screenshot.empty() && frames == 0) {
    error = "TARVIK_SCREENSHOT needs TARVIK_FRAMES, the frame to keep";
    return false;
  }
  for (const std::string& item : CommaSeparated(Variable("TARVIK_HOLD"))) {
    int key = 0;
    if (!ParseNumber(item, 1, Input::KEY_CODE_COUNT - 1, key)) {
      error = Refusal("TARVIK_HOLD", item, "key codes from 1 to 255");
      return false;
    }
    held_keys.push_back(key);
  }
  for (const std::string& item : CommaSeparated(Variable("TARVIK_PRESS"))) {
    int key = 0, frame = 0;
    // ParsePair lets 0 through, so "65@0" is refused here.
    if (!ParsePair(item, '@', Input::KEY_CODE_COUNT - 1, MOST_FRAMES, key, frame) || key == 0 || frame == 0) {
      error = Refusal("TARVIK_PRESS", item, "KEY@FRAME, a key code and a frame from 1");
      return false;
    }
    presses.emplace_back(key, frame);
  }
  const std::string mouse = Variable("TARVIK_MOUSE");
  if (!mouse.empty()) {
    if (!ParsePair(mouse, ',', LARGEST_PIXEL, LARGEST_PIXEL, mouse_x, mouse_y)) {
      error = Refusal("TARVIK_MOUSE", mouse, "a window pixel X,Y");
      return false;
    }
    mouse_held = true;
  }
  return true;
}

namespace {

// The scripted input before frame `frame` (from 1).
void GiveInput(int frame) {
  using S = TScriptedRun;
  // With nothing scripted the polled input is left alone, so a real keyboard and mouse work as
  // usual.
  if (S::held_keys.empty() && S::presses.empty() && !S::mouse_held) return;
  Input& input = TEvents::PolledInput();
  // Held keys are pressed once and never released, so they stay down for the whole run.
  if (frame == 1) {
    for (int key : S::held_keys) input.PressKey(key);
  }
  for (auto [key, at] : S::presses) {
    if (at != frame) continue;
    // Pressed and released in one frame: a hit is seen without the key staying down.
    input.PressKey(key);
    input.ReleaseKey(key);
  }
  // Placed again before every frame, so the pointer stays at the scripted pixel.
  if (S::mouse_held) input.PlaceMouse(S::mouse_x, S::mouse_y);
}

}  // namespace

namespace {

// Reads the variables, checks the screenshot's path and gives the first frame its input; why the
// run cannot go on, or "".
std::string Prepare() {
  using S = TScriptedRun;
  std::string error;
  if (!S::ReadVariables(error)) return error;
  // Checked before any drawing, so an unwritable file stops the run at start rather than at the
  // last frame.
  if (!S::screenshot.empty() && !PngWriter::CheckPath(S::screenshot, error)) return S::screenshot + ": " + error;
  GiveInput(1);
  return "";
}

}  // namespace

bool TScriptedRun::Start(bool window_shown, std::string& error) {
  if (!started) {
    started = true;
    start_problem = Prepare();
  }
  error = start_problem;
  // Drawing unseen for ever helps nobody: only a run that ends by itself may go without a display.
  if (error.empty() && frames == 0 && window_shown && !Display::Available()) {
    error = "no display: " + Display::Problem() + " (TARVIK_FRAMES=N draws N frames off-screen)";
  }
  return error.empty();
}

bool TScriptedRun::BeforeFlip(int width, int height, std::string& error) {
  // Matches on the N-th Flip: with frames 3, frames_shown is still 2 here before AfterFlip counts
  // it.
  if (frames == 0 || frames_shown + 1 != frames || screenshot.empty()) return true;
  if (FrameCapture::SaveBackBuffer(width, height, screenshot, error)) return true;
  error = screenshot + ": " + error;
  return false;
}

void TScriptedRun::AfterFlip() {
  ++frames_shown;
  if (frames == 0) return;
  if (frames_shown < frames) {
    // Input for the next frame, numbered from 1; frame 1 already got its input in Prepare.
    GiveInput(frames_shown + 1);
    return;
  }
  // Reached when frames_shown equals frames, and again on any Flip after that.
  TEvents::RequestEnd();
}
