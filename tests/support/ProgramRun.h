#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

// What a program run from a test left behind: its exit status and both output streams.
struct ProgramResult {
  int status = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The whole of a text file as it is on disk; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

// Runs the executable `program` with `arguments` (shell words) in `dir`, with no input, and
// captures both output streams; `environment` is an env command line put before it, or nothing.
ProgramResult RunProgram(const std::string& program, const TempDir& dir, const std::string& arguments,
                         const std::string& environment = "");
