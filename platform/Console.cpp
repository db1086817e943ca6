#include "platform/Console.h"

#include <cstdio>

void Console::PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}
