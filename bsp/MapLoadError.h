#pragma once

#include <stdexcept>
#include <string>

// A map file that cannot be used. The message names the file and what is wrong with it.
class MapLoadError : public std::runtime_error {
public:
  MapLoadError(const std::string& path, const std::string& problem)
      : std::runtime_error(path + ": " + problem) {}
};
