#pragma once

#include <optional>
#include <string>
#include <vector>

// The viewer's command line. With no arguments the viewer shows "maps/goldrush.bsp" until
// Escape is pressed or the window is closed.
class ViewerOptions {
public:
  std::string map_path = "maps/goldrush.bsp";
  bool help = false;
  bool info = false;
  int frames = 0;          // timer ticks to run before ending as if Escape was pressed; 0 runs on
  // PNG written from the back buffer after the last of `frames` frames; given empty, it is a
  // file name that CheckScreenshot refuses.
  std::optional<std::string> screenshot;
  // Render mode at start: 0 solid, 1 wireframe, 2 translucent with wires, 3 texture-name
  // colours, 4 wireframe of both sides, 5 textured (with --textured, where it is the default).
  int mode = 2;
  bool mode_given = false; // --mode was given (the overview is drawn solid otherwise)
  bool textured = false;   // the textured mode, first in the cycle
  std::string game_dir;    // game folder whose .pk3 archives hold the textures; empty: the level's
  float zoom = 1.0f;       // zoom preset at start, 1 to 9
  bool bench = false;      // print frame count and render times after the run
  bool overlay = false;    // start with the information overlay shown (key I toggles it)
  int patches = 0;         // subdivisions of each curved-surface piece; 0 leaves patches out
  // A window pixel where the mouse pointer is held, so that a screenshot can show the overlay
  // naming the marker under it; -1 leaves the pointer to the window.
  int mouse_x = -1;
  int mouse_y = -1;
  // The window's size at start; the window may be resized afterwards.
  int width = 1920;
  int height = 1200;
  // The view at start: the standard orbit, free flight or the top-down view.
  enum class View { ORBIT, FLY, TOP };
  View view = View::ORBIT;
  // The markers shown at start: the standard ones, those of the whole game family too, or none.
  enum class Markers { STANDARD, ALL, NONE };
  Markers markers = Markers::STANDARD;
  bool all_modes = false;  // the extra render modes are in the right button's cycle
  // PNG of the top-down view with markers and legend, written at once.
  std::optional<std::string> overview;
  // CSV or JSON export of every entity, written at once (after the overview, with one).
  std::optional<std::string> entities;
  // Scripted keys: a key hit before a given tick (ticks count from 1), or held for the whole run.
  struct Press {
    int key;
    int tick;
  };
  std::vector<Press> presses;
  std::vector<int> held_keys;

  // Reads the arguments after the program name. Returns false and says why in `error` when
  // an argument is not understood.
  bool Parse(const std::vector<std::string>& arguments, std::string& error);
  static std::string Usage();
  // Whether every file asked for (screenshot, overview, entities) can be written, by the check
  // of the writer that writes it (PngWriter::CheckPath, AtomicFileWriter::CheckPath); says why
  // not in `error`, naming the file. Run before anything is loaded or drawn.
  bool CheckOutputs(std::string& error) const;
  // Whether the game folder named for the textured mode holds .pk3 archives (see
  // GameArchives::FindArchives); says why not in `error`, naming the folder. Run with the above.
  bool CheckGameFolder(std::string& error) const;
  // A key for --press and --hold: a letter or digit, a name (Space, Tab, Enter, Shift, Up,
  // Down, Left, Right, Home, End, PageUp, PageDown, F1 to F12) or a virtual-key code of two
  // or three digits. 0 when it names none.
  static int KeyCode(const std::string& name);
};
