#pragma once

#include <string>

// The program's console: one line of text at a time on standard output.
class Console {
public:
  static void PrintLine(const std::string& line);
  // While muted, lines are dropped (a library caller that did not ask for a report).
  static void Mute(bool muted);
};
