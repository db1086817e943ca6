#pragma once

#include <functional>
#include <string>

// The engine's diagnostic channel. Lines go to a sink that discards them unless one is set,
// so diagnostics cost nothing in the program and can be watched in tests.
class DebugLog {
public:
  using Sink = std::function<void(const std::string& line)>;

  static void Write(const std::string& line);
  // An empty sink restores the default of discarding.
  static void SetSink(Sink sink);
};
