#include "platform/Console.h"

#include <cstdio>

namespace {

bool console_muted = false;

}  // namespace

void Console::Mute(bool muted) { console_muted = muted; }

bool Console::Muted() { return console_muted; }

void Console::PrintLine(const std::string& line) {
  if (console_muted) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // A report line must reach a pipe or file even if the program is ended right after.
  std::fflush(stdout);
}
