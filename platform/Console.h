#pragma once

#include <string>

// The program's console: one line of text at a time on standard output.
class Console {
public:
  static void PrintLine(const std::string& line);
  // While muted, lines are dropped (a library caller that did not ask for a report).
  static void Mute(bool muted);
  static bool Muted();

  // Mutes the console for a scope when asked to, and leaves it as it found it however the scope
  // ends, an exception included.
  class MuteScope {
  public:
    explicit MuteScope(bool muted) : before(Muted()) { Mute(muted || before); }
    ~MuteScope() { Mute(before); }
    MuteScope(const MuteScope&) = delete;
    MuteScope& operator=(const MuteScope&) = delete;

  private:
    bool before;
  };
};
