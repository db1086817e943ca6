#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bsp/TBSP.h"

// One load of a map file as the viewer does it, on fresh tables, with the console report
// captured line by line and a load failure kept as its message.
struct MapRun {
  std::unique_ptr<TBSP> map;
  std::vector<std::string> report;
  std::string error;

  // Loads `bytes` written to a temporary file.
  static MapRun Load(const std::vector<uint8_t>& bytes);
  static MapRun LoadFile(const std::string& path);
};
