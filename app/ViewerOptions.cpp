#include "app/ViewerOptions.h"

bool ViewerOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
  bool have_map = false;
  for (const auto& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--info") {
      info = true;
    } else if (argument.starts_with("-")) {
      error = "unknown option " + argument;
      return false;
    } else if (have_map) {
      error = "more than one map given: " + argument;
      return false;
    } else {
      map_path = argument;
      have_map = true;
    }
  }
  return true;
}

std::string ViewerOptions::Usage() {
  return "Usage: tarvik-viewer [options] [MAP]\n"
         "Shows a Quake 3 or RTCW/ET level (BSP version 46 or 47), by default maps/goldrush.bsp.\n"
         "\n"
         "Options:\n"
         "  --info   load the map, print the loading report and exit without opening a window\n"
         "  --help   show this text\n"
         "\n"
         "In the window: right mouse button cycles the render modes, left button speeds the orbit,\n"
         "Space toggles auto-rotation, keys 1 to 9 pick the zoom, Escape quits.\n";
}
