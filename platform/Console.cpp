#include "platform/Console.h"

#include <cstdio>

void Console::PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // A report line must reach a pipe or file even if the program is ended right after.
  std::fflush(stdout);
}
