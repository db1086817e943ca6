/*
 * Loads a map file as the viewer does and records what happened. The map object gets the viewer's
 * texture exclusions and the chosen patch subdivision. Console output during the load is captured
 * and split into lines, and a MapLoadError becomes the run's error instead of propagating.
 */
#include "tests/support/MapRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "bsp/MapLoadError.h"
#include "tests/support/TempDir.h"

MapRun MapRun::Load(const std::vector<uint8_t>& bytes, int patch_subdivisions) {
  // The temporary folder goes away when Load returns, which is after LoadFile has finished reading
  // the file.
  TempDir dir;
  return LoadFile(dir.Write("level.bsp", bytes), patch_subdivisions);
}

MapRun MapRun::LoadFile(const std::string& path, int patch_subdivisions) {
  MapRun run;
  run.map = std::make_unique<TBSP>();
  run.map->BSP_TextureExcludes = {"sky", "common", "skies", "haze", "siwa_water", "sun"};
  run.map->BSP_PatchSubdivisions = patch_subdivisions;
  testing::internal::CaptureStdout();
  try {
    run.map->LoadBSP(path);
  } catch (const MapLoadError& failure) {
    run.error = failure.what();
  }
  // Flushes stdout so buffered output is captured before the capture ends.
  std::fflush(stdout);
  std::istringstream captured(testing::internal::GetCapturedStdout());
  for (std::string line; std::getline(captured, line);) run.report.push_back(line);
  return run;
}
