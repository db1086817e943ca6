#pragma once

#include <string>
#include <vector>

// The viewer's command line. With no arguments the viewer shows "maps/goldrush.bsp".
class ViewerOptions {
public:
  std::string map_path = "maps/goldrush.bsp";
  bool help = false;
  bool info = false;

  // Reads the arguments after the program name. Returns false and says why in `error` when
  // an argument is not understood.
  bool Parse(const std::vector<std::string>& arguments, std::string& error);
  static std::string Usage();
};
