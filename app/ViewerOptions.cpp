#include "app/ViewerOptions.h"

#include <charconv>

#include "platform/PngWriter.h"

namespace {

// The whole of `text` as a number in [low, high].
template <typename Number>
bool ParseNumber(const std::string& text, Number low, Number high, Number& value) {
  Number parsed{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || !(parsed >= low && parsed <= high)) return false;
  value = parsed;
  return true;
}

}  // namespace

bool ViewerOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
  bool have_map = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string& text) {
      if (i + 1 >= arguments.size()) {
        error = argument + " needs a value";
        return false;
      }
      text = arguments[++i];
      return true;
    };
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
      if (!value(text)) return false;
      if (!ParseNumber(text, 1, 1 << 30, frames)) {
        error = "--frames takes a positive whole number, not " + text;
        return false;
      }
    } else if (argument == "--mode") {
      if (!value(text)) return false;
      if (!ParseNumber(text, 0, 2, mode)) {
        error = "--mode takes 0, 1 or 2, not " + text;
        return false;
      }
    } else if (argument == "--zoom") {
      if (!value(text)) return false;
      if (!ParseNumber(text, 1.0f, 9.0f, zoom)) {
        error = "--zoom takes a number from 1 to 9, not " + text;
        return false;
      }
    } else if (argument == "--mouse") {
      if (!value(text)) return false;
      const size_t comma = text.find(',');
      if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), 0, 1 << 16, mouse_x) ||
          !ParseNumber(text.substr(comma + 1), 0, 1 << 16, mouse_y)) {
        mouse_x = mouse_y = -1;
        error = "--mouse takes a window pixel as X,Y, not " + text;
        return false;
      }
    } else if (argument == "--screenshot") {
      if (!value(text)) return false;
      screenshot = text;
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
  if (screenshot && frames == 0) {
    error = "--screenshot needs --frames N: the picture is of the last frame";
    return false;
  }
  return true;
}

bool ViewerOptions::CheckScreenshot(std::string& error) const {
  if (!screenshot || PngWriter::CheckPath(*screenshot, error)) return true;
  error = (screenshot->empty() ? "--screenshot" : *screenshot) + ": " + error;
  return false;
}

std::string ViewerOptions::Usage() {
  return "Usage: tarvik-viewer [options] [MAP]\n"
         "Shows a Quake 3 or RTCW/ET level (BSP version 46 or 47), by default maps/goldrush.bsp.\n"
         "MAP is a .bsp file, a .pk3 archive (its maps/goldrush.bsp, else its only level under\n"
         "maps/) or a level inside an archive named as ARCHIVE.pk3:maps/NAME.bsp.\n"
         "\n"
         "Options:\n"
         "  --info             load the map, print the loading report and exit without a window\n"
         "  --frames N         run N timer ticks, then end as if Escape was pressed\n"
         "  --screenshot FILE  after the last of the N frames, write the picture to FILE, a .png\n"
         "  --mode M           start in render mode M: 0 solid, 1 wireframe, 2 translucent (default)\n"
         "  --zoom Z           start at zoom preset Z, 1 to 9 (default 1)\n"
         "  --bench            after the run, print the frame count and the median and 90th\n"
         "                     percentile render time of a frame\n"
         "  --overlay          start with the information overlay shown (key I toggles it)\n"
         "  --mouse X,Y        hold the mouse pointer at window pixel X,Y (the overlay names the\n"
         "                     marker under it)\n"
         "  --help             show this text\n"
         "\n"
         "In the window: right mouse button cycles the render modes, left button speeds the orbit,\n"
         "Space toggles auto-rotation, keys 1 to 9 pick the zoom, I shows or hides the information\n"
         "overlay, Escape quits.\n";
}
