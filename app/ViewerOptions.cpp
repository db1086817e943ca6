/*
 * Turns the viewer's command-line arguments into ViewerOptions fields and checks each value's form
 * and range as it is read. Once every argument is read, it checks the rules that tie options
 * together. KeyCode turns the key names of scripted presses and held keys into virtual-key codes.
 * CheckOutputs and CheckGameFolder are meant to run after Parse and before anything is loaded, so
 * that a bad output path or game folder stops the run early. Usage is the help text for the
 * options and the keys in the window.
 */
#include "app/ViewerOptions.h"

#include "app/EntityExport.h"

#include <cctype>
#include <initializer_list>

#include "app/ArgumentReader.h"
#include "bsp/PatchTessellator.h"
#include "platform/AtomicFileWriter.h"
#include "platform/GameArchives.h"
#include "platform/PngWriter.h"

namespace {

// "WxH" as two numbers in [low, high].
bool ParseSize(const std::string& text, int low, int high, int& width, int& height) {
  // Splits at the first 'x', and both halves must be in range: "1920x1200" gives 1920 and 1200,
  // while "1920" has no 'x' and "32x32" is below the smallest side of 64.
  const size_t x = text.find('x');
  return x != std::string::npos && ArgumentReader::ParseNumber(text.substr(0, x), low, high, width) &&
         ArgumentReader::ParseNumber(text.substr(x + 1), low, high, height);
}

// The index of `text` among `names`, or -1.
int IndexOf(const std::string& text, std::initializer_list<const char*> names) {
  // The index follows the order in which the names are written, which callers match to an enum's
  // order, so "fly" gives 1.
  int index = 0;
  for (const char* name : names) {
    if (text == name) return index;
    ++index;
  }
  return -1;
}

struct NamedKey {
  const char* name;
  int code;
};

// Names are compared exactly, case included, so "space" is not found here and falls through to the
// number checks.
constexpr NamedKey NAMED_KEYS[] = {
    {"Backspace", 8}, {"Tab", 9},       {"Enter", 13},     {"Shift", 16},    {"Ctrl", 17},
    {"Escape", 27},   {"Space", 32},    {"PageUp", 33},    {"PageDown", 34}, {"End", 35},
    {"Home", 36},     {"Left", 37},     {"Up", 38},        {"Right", 39},    {"Down", 40},
};

// The smallest and largest window side the viewer opens.
constexpr int SMALLEST_SIDE = 64;
constexpr int LARGEST_SIDE = 16384;

}  // namespace

int ViewerOptions::KeyCode(const std::string& name) {
  // A single letter or digit stands for its own upper-case character code, so "w" and "W" name the
  // same key; a lone digit never reaches the numeric code below.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return std::toupper(static_cast<unsigned char>(name[0]));
  }
  for (const NamedKey& key : NAMED_KEYS) {
    if (name == key.name) return key.code;
  }
  int number = 0;
  // F1 to F12 map onto a run of twelve consecutive codes starting at 112, so "F5" gives 116; a
  // lone "F" was already taken as a letter above.
  if (name.size() >= 2 && name[0] == 'F' && ArgumentReader::ParseNumber(name.substr(1), 1, 12, number)) return 111 + number;
  // Numeric codes need at least two characters, because a single digit is the digit key itself;
  // "65" gives code 65.
  if (name.size() >= 2 && ArgumentReader::ParseNumber(name, 1, 255, number)) return number;
  return 0;
}

bool ViewerOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
  // Handed to reader.File, which records whether a map path has already been taken.
  bool have_map = false;
  ArgumentReader reader(arguments);
  while (reader.Next()) {
    const std::string& argument = reader.Argument();
    // Reads the argument after the option into `text`; on failure the reason is already in
    // `error`.
    auto value = [&](std::string& text) { return reader.Value(text, error); };
    std::string text;
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--info") {
      info = true;
    } else if (argument == "--bench") {
      bench = true;
    } else if (argument == "--overlay") {
      overlay = true;
    } else if (argument == "--frames") {
      // A frame count must be given; the default of 0 runs until Escape or the window is closed.
      if (!reader.NumberValue(1, 1 << 30, frames, "a positive whole number", error)) return false;
    } else if (argument == "--mode") {
      if (!reader.NumberValue(0, 5, mode, "0 to 5", error)) return false;
      // Recorded so that --textured below does not override a mode that was asked for explicitly.
      mode_given = true;
    } else if (argument == "--textured") {
      textured = true;
    } else if (argument == "--game") {
      if (!value(game_dir)) return false;
    } else if (argument == "--zoom") {
      // The upper bound is the same as Viewer::MAX_ZOOM, the largest zoom the wheel reaches.
      if (!reader.NumberValue(0.05f, 64.0f, zoom, "a number from 0.05 to 64 (the presets are 1 to 9)", error)) return false;
    } else if (argument == "--patches") {
      // The number is optional: an argument that is not a whole number is the map.
      patches = PatchTessellator::DEFAULT_SUBDIVISIONS;
      // The next argument is read as the count only when it is a whole number, and it must then be
      // in range.
      if (reader.WholeNumberFollows() &&
          !reader.NumberValue(1, PatchTessellator::MAX_SUBDIVISIONS, patches,
                         "a number of subdivisions from 1 to " + std::to_string(PatchTessellator::MAX_SUBDIVISIONS), error)) {
        return false;
      }
    } else if (argument == "--mouse") {
      if (!value(text)) return false;
      const size_t comma = text.find(',');
      // Both coordinates must parse, each from 0 to 65536, around a single comma.
      if (comma == std::string::npos || !ArgumentReader::ParseNumber(text.substr(0, comma), 0, 1 << 16, mouse_x) ||
          !ArgumentReader::ParseNumber(text.substr(comma + 1), 0, 1 << 16, mouse_y)) {
        // Resets both coordinates, so a pair that was half parsed does not leave the pointer held
        // at a stray pixel.
        mouse_x = mouse_y = -1;
        error = "--mouse takes a window pixel as X,Y, not " + text;
        return false;
      }
    } else if (argument == "--size") {
      if (!value(text)) return false;
      if (!ParseSize(text, SMALLEST_SIDE, LARGEST_SIDE, width, height)) {
        error = "--size takes WIDTHxHEIGHT, each from 64 to 16384, not " + text;
        return false;
      }
    } else if (argument == "--view") {
      if (!value(text)) return false;
      const int index = IndexOf(text, {"orbit", "fly", "top"});
      if (index < 0) {
        error = "--view takes orbit, fly or top, not " + text;
        return false;
      }
      // This cast relies on the names above being in the same order as the View enum.
      view = static_cast<View>(index);
    } else if (argument == "--markers") {
      if (!value(text)) return false;
      const int index = IndexOf(text, {"standard", "all", "none"});
      if (index < 0) {
        error = "--markers takes standard, all or none, not " + text;
        return false;
      }
      // Like View, this cast relies on the names being in the order of the Markers enum.
      markers = static_cast<Markers>(index);
    } else if (argument == "--modes") {
      if (!value(text)) return false;
      const int index = IndexOf(text, {"standard", "all"});
      if (index < 0) {
        error = "--modes takes standard or all, not " + text;
        return false;
      }
      // Only "all" adds the extra modes; "standard" clears a value set by an earlier --modes.
      all_modes = index == 1;
    } else if (argument == "--overview") {
      if (!value(text)) return false;
      overview = text;
    } else if (argument == "--entities") {
      if (!value(text)) return false;
      // Only the extension is checked here, to choose CSV or JSON; the path is kept whole.
      EntityExport::Format format;
      if (!EntityExport::FormatOf(text, format)) {
        error = "--entities writes a .csv or .json file, not " + text;
        return false;
      }
      entities = text;
    } else if (argument == "--press") {
      if (!value(text)) return false;
      // "Space@30" gives key 32 at tick 30. Without an '@' the key is set to 0, and the || below
      // stops before the tick is parsed.
      const size_t at = text.rfind('@');
      Press press{at == std::string::npos ? 0 : KeyCode(text.substr(0, at)), 0};
      if (press.key == 0 || !ArgumentReader::ParseNumber(text.substr(at + 1), 1, 1 << 30, press.tick)) {
        error = "--press takes KEY@TICK (a key name or code, a tick from 1), not " + text;
        return false;
      }
      presses.push_back(press);
    } else if (argument == "--hold") {
      if (!value(text)) return false;
      // An unknown name gives 0, which no key uses, so it is refused here.
      const int key = KeyCode(text);
      if (key == 0) {
        error = "--hold takes a key name or code, not " + text;
        return false;
      }
      held_keys.push_back(key);
    } else if (argument == "--screenshot") {
      if (!value(text)) return false;
      screenshot = text;
    } else if (!reader.File("map", map_path, have_map, error)) {
      return false;
    }
  }
  // A screenshot is taken after the last frame, and with frames at 0 there is no last frame.
  if (screenshot && frames == 0) {
    error = "--screenshot needs --frames N: the picture is of the last frame";
    return false;
  }
  // The textured mode comes first when it is asked for.
  if (textured && !mode_given) mode = 5;
  // Runs after the default above, so that only an explicit "--mode 5" without --textured fails.
  if (mode == 5 && !textured) {
    error = "--mode 5 (textured) needs --textured";
    return false;
  }
  return true;
}

bool ViewerOptions::CheckOutputs(std::string& error) const {
  // The checks run in this order and stop at the first failure, whose reason is left in `error`.
  return ArgumentReader::CheckOutput(screenshot, "--screenshot", PngWriter::CheckPath, error) &&
         ArgumentReader::CheckOutput(overview, "--overview", PngWriter::CheckPath, error) &&
         ArgumentReader::CheckOutput(entities, "--entities", AtomicFileWriter::CheckPath, error);
}

bool ViewerOptions::CheckGameFolder(std::string& error) const {
  std::vector<std::string> archives;
  // A folder is checked only when the textured mode is asked for and a folder was named; otherwise
  // the folder is found from the level's path later. On failure the folder's name is put before
  // the reason.
  if (!textured || game_dir.empty() || GameArchives::FindArchives(game_dir, archives, error)) return true;
  error = game_dir + ": " + error;
  return false;
}

std::string ViewerOptions::Usage() {
  // The limits and default for --patches come from PatchTessellator's constants, so this text
  // stays in step with the range Parse accepts.
  return "Usage: tarvik-viewer [options] [MAP]\n"
         "Shows a Quake 3 or RTCW/ET level (BSP version 46 or 47), by default maps/goldrush.bsp.\n"
         "MAP is a .bsp file, a .pk3 archive (its maps/goldrush.bsp, else its only level under\n"
         "maps/) or a level inside an archive named as ARCHIVE.pk3:maps/NAME.bsp.\n"
         "\n"
         "Options:\n"
         "  --info             load the map, print the loading report and exit without a window\n"
         "  --frames N         run N timer ticks, then end as if Escape was pressed\n"
         "  --screenshot FILE  after the last of the N frames, write the picture to FILE, a .png\n"
         "  --mode M           start in render mode M: 0 solid, 1 wireframe, 2 translucent (default),\n"
         "                     3 texture-name colours, 4 wireframe of both sides, 5 textured\n"
         "  --modes all        put modes 3 and 4 in the right button's cycle (key N does too)\n"
         "  --textured         add mode 5, first in the cycle and the start: each face with its\n"
         "                     texture from the game's archives and the level's lightmap\n"
         "  --game DIR         the game folder whose .pk3 archives hold the textures (default: the\n"
         "                     folder of the level's archive, or the folder above its maps/)\n"
         "  --zoom Z           start at zoom Z: the presets 1 to 9 (default 1), or 0.05 to 64\n"
         "  --size WxH         open a window of W x H pixels (default 1920x1200); it can be resized\n"
         "  --view V           start in view V: orbit (default), fly or top\n"
         "  --markers M        show the standard markers (standard, the default), those of the\n"
         "                     whole game family too (all), or none\n"
         "  --overview FILE    write the top-down view of the level with all markers and a legend,\n"
         "                     at the window size, to FILE, a .png, and exit; drawn in mode 0\n"
         "                     unless --mode names another\n"
         "  --entities FILE    write every entity (class, target name, origin, all keys) to FILE,\n"
         "                     .csv or .json, and exit\n"
         "  --bench            after the run, print the frame count and the median and 90th\n"
         "                     percentile render time of a frame and the median page faults\n"
         "                     of a frame\n"
         "  --overlay          start with the information overlay shown (key I toggles it)\n"
         "  --patches [N]      draw the curved surfaces too, each Bezier piece cut into N x N\n"
         "                     cells (1 to " +
         std::to_string(PatchTessellator::MAX_SUBDIVISIONS) + ", default " +
         std::to_string(PatchTessellator::DEFAULT_SUBDIVISIONS) +
         "); the report counts them\n"
         "  --mouse X,Y        hold the mouse pointer at window pixel X,Y (the overlay names the\n"
         "                     marker under it)\n"
         "  --press KEY@TICK   hit KEY just before tick TICK (from 1); KEY is a letter or digit,\n"
         "                     Space, Tab, Enter, Shift, Up, Down, Left, Right, Home, End, PageUp,\n"
         "                     PageDown, F1 to F12 or a virtual-key code\n"
         "  --hold KEY         hold KEY down for the whole run\n"
         "  --help             show this text\n"
         "\n"
         "In the window: right mouse button cycles the render modes, left button speeds the orbit,\n"
         "Space toggles auto-rotation, keys 1 to 9 pick the zoom and the wheel zooms between and\n"
         "beyond them, I shows or hides the information overlay, Escape quits. Also:\n"
         "  F     free flight from where the camera is, and back to the orbit: W A S D or the\n"
         "        arrows move, Q and E (Page Down, Page Up) go down and up, Shift is faster, the\n"
         "        left or middle button held turns, the wheel sets the speed\n"
         "  C     collisions of the flying camera with the map, on or off\n"
         "  T     top-down view, and back: the left button held pans, the wheel zooms\n"
         "  Home  frame the whole level\n"
         "  M     markers: the standard ones, all of the game family, none\n"
         "  N     render modes 3 and 4 into the cycle (shows mode 3), or out of it\n"
         "  Tab   the list of gameplay entities: Up, Down, Page Up, Page Down choose, Enter or a\n"
         "        click flies the camera there and makes the entity's marker blink\n";
}
