/*
 * Runs a program in a temporary folder through the shell and collects its exit status and output.
 * Standard output and error are redirected to files in that folder, then read back in full once
 * the program ends.
 */
#include "tests/support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramResult RunProgram(const std::string& program, const TempDir& dir, const std::string& arguments,
                         const std::string& environment) {
  const auto out = dir.Path() / "stdout.txt";
  const auto err = dir.Path() / "stderr.txt";
  const std::string command = "cd '" + dir.Path().string() + "' && " + environment + " '" + program + "' " +
                              arguments + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
  // `environment` and `arguments` go into the command unquoted, so the shell interprets their
  // syntax. Standard input comes from /dev/null, so the program never waits for input.
  const int raw = std::system(command.c_str());
  ProgramResult result;
  // Anything other than a normal exit, such as death by a signal, is reported as -1.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadText(out);
  result.err = ReadText(err);
  return result;
}
