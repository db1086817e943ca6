/*
 * Tests how the scripted run reads its environment variables, which values it refuses and with
 * what message, and that a run which cannot go on reports through GraphicsError instead of ending
 * the process. Read clears the environment and the static fields of TScriptedRun around each call
 * to ReadVariables, so every case starts from the same state. The last test runs each failing run
 * in a child process and judges it only by the exit code.
 */
#include "engine/render/TScriptedRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/tarvik.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* VARIABLES[] = {"TARVIK_FRAMES", "TARVIK_SCREENSHOT", "TARVIK_HOLD", "TARVIK_PRESS", "TARVIK_MOUSE"};

// Reads the scripted run from exactly `variables`, from a clean state; the error, or "".
std::string Read(const std::vector<std::pair<const char*, const char*>>& variables) {
  // Unsetting every known variable first keeps one case's settings from reaching the next; they
  // are unset again afterwards for the tests that follow.
  for (const char* name : VARIABLES) unsetenv(name);
  for (const auto& [name, value] : variables) setenv(name, value, 1);
  TScriptedRun::frames = 0;
  TScriptedRun::held_keys.clear();
  TScriptedRun::presses.clear();
  TScriptedRun::mouse_held = false;
  std::string error;
  const bool read = TScriptedRun::ReadVariables(error);
  for (const char* name : VARIABLES) unsetenv(name);
  // The result and the error must agree: true exactly when no message was written.
  EXPECT_EQ(read, error.empty());
  return error;
}

TEST(ScriptedRun, ReadsItsVariables) {
  EXPECT_EQ(Read({}), "");
  EXPECT_EQ(TScriptedRun::frames, 0) << "no variables, no script";

  // Example: "107@2,32@10" gives the pairs {107, 2} and {32, 10}, a key code then a frame, and
  // "560,330" sets mouse_held with x 560 and y 330.
  EXPECT_EQ(Read({{"TARVIK_FRAMES", "5"}, {"TARVIK_SCREENSHOT", "shot.png"}, {"TARVIK_HOLD", "38,87"},
                  {"TARVIK_PRESS", "107@2,32@10"}, {"TARVIK_MOUSE", "560,330"}}),
            "");
  EXPECT_EQ(TScriptedRun::frames, 5);
  EXPECT_EQ(TScriptedRun::screenshot, "shot.png");
  EXPECT_EQ(TScriptedRun::held_keys, (std::vector<int>{38, 87}));
  EXPECT_EQ(TScriptedRun::presses, (std::vector<std::pair<int, int>>{{107, 2}, {32, 10}}));
  EXPECT_TRUE(TScriptedRun::mouse_held);
  EXPECT_EQ(TScriptedRun::mouse_x, 560);
  EXPECT_EQ(TScriptedRun::mouse_y, 330);
}

TEST(ScriptedRun, RefusesWhatItCannotRead) {
  const struct {
    std::vector<std::pair<const char*, const char*>> variables;
    const char* error;
  } cases[] = {
      {{{"TARVIK_FRAMES", "0"}}, "TARVIK_FRAMES: a whole number from 1 to 1000000, not \"0\""},
      {{{"TARVIK_FRAMES", "5x"}}, "TARVIK_FRAMES: a whole number from 1 to 1000000, not \"5x\""},
      {{{"TARVIK_SCREENSHOT", "a.png"}}, "TARVIK_SCREENSHOT needs TARVIK_FRAMES, the frame to keep"},
      {{{"TARVIK_HOLD", "38,,40"}}, "TARVIK_HOLD: key codes from 1 to 255, not \"\""},
      {{{"TARVIK_HOLD", "256"}}, "TARVIK_HOLD: key codes from 1 to 255, not \"256\""},
      {{{"TARVIK_PRESS", "32"}}, "TARVIK_PRESS: KEY@FRAME, a key code and a frame from 1, not \"32\""},
      {{{"TARVIK_PRESS", "32@0"}}, "TARVIK_PRESS: KEY@FRAME, a key code and a frame from 1, not \"32@0\""},
      {{{"TARVIK_MOUSE", "10;20"}}, "TARVIK_MOUSE: a window pixel X,Y, not \"10;20\""},
      {{{"TARVIK_MOUSE", "-1,20"}}, "TARVIK_MOUSE: a window pixel X,Y, not \"-1,20\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.variables), c.error);
}

// What a program sees whose scripted run cannot go on, in a process of its own (the variables
// are read once a process): 0 when Graphics3D, or the Flip of the last frame, hands the problem
// back through GraphicsError and asks the loop to end, and the process goes on.
int RunThatCannotGoOn(bool screenshot_lost) {
  // Each failed check exits with its own nonzero code, because EXPECT_EXIT sees nothing but the
  // code.
  constexpr int WRONG_ERROR = 1, WINDOW_LEFT_OPEN = 2, LOOP_NOT_ENDED = 3;
  TempDir dir;
  const std::string shot = (dir.Path() / "pictures" / "shot.png").string();
  if (screenshot_lost) {
    // The folder exists while Graphics3D reads the variables and is removed before the first Flip.
    // With TARVIK_FRAMES at 1 that Flip is the last frame, so the only failure is the screenshot
    // write.
    std::filesystem::create_directory(dir.Path() / "pictures");
    setenv("TARVIK_FRAMES", "1", 1);
    setenv("TARVIK_SCREENSHOT", shot.c_str(), 1);
  } else {
    setenv("TARVIK_FRAMES", "abc", 1);
  }
  TGlobal::window_shown = false;
  Graphics3D(64, 64, 0, 2, 60, -1);
  if (screenshot_lost) {
    if (!GraphicsError().empty() || TGlobal::graphics_window == nullptr) return WRONG_ERROR;
    std::filesystem::remove_all(dir.Path() / "pictures");
    RenderWorld();
    Flip(0);
    // rfind with position 0 checks that the message begins with the screenshot path followed by ":
    // ".
    if (GraphicsError().rfind(shot + ": ", 0) != 0) return WRONG_ERROR;
  } else {
    if (GraphicsError() != "TARVIK_FRAMES: a whole number from 1 to 1000000, not \"abc\"") return WRONG_ERROR;
    if (TGlobal::graphics_window != nullptr) return WINDOW_LEFT_OPEN;
  }
  // Ending the loop shows as one pending Escape hit and AppTerminate returning 1.
  if (KeyHit(KEY_ESCAPE) != 1 || AppTerminate() != 1) return LOOP_NOT_ENDED;
  return 0;
}

TEST(ScriptedRun, HandsWhatStopsItToTheProgramInsteadOfEndingIt) {
  // The threadsafe style starts the child as a fresh run of the test binary instead of a fork of
  // this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool screenshot_lost : {false, true}) {
    EXPECT_EXIT(std::exit(RunThatCannotGoOn(screenshot_lost)), ::testing::ExitedWithCode(0), "")
        << (screenshot_lost ? "a screenshot that cannot be written" : "a variable that cannot be read");
  }
}

}  // namespace
