#pragma once

#include <filesystem>
#include <string>

#include "engine/api/tarvik.h"

// Where an example finds the files it shows, wherever it is started from: beside its program,
// where the examples' build copies and writes them, or else in the examples' media folder of
// the source tree.
inline std::string ExampleFile(const std::string& name) {
  const std::string beside = AppDir() + name;
  if (std::filesystem::exists(beside)) return beside;
  return std::string(TARVIK_EXAMPLES_DIR) + "/media/" + name;
}
