#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <new>

// A program's body run so that what it throws ends the run with one line on standard error and
// status 1, instead of an abort: above all memory that runs out, which may happen on the threads
// that read archives and decode pictures (they hand their exceptions on to the main thread).
//
//   int main(int argc, char** argv) {
//     return GuardedMain::Run("tarvik-viewer", [&] { return RunViewer(argc, argv); });
//   }
class GuardedMain {
public:
  static int Run(const char* program, const std::function<int()>& body) {
    try {
      return body();
    } catch (const std::bad_alloc&) {
      return Fail(program, "out of memory");
    } catch (const std::exception& failure) {
      return Fail(program, failure.what());
    }
  }

private:
  static int Fail(const char* program, const char* why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, why);
    return 1;
  }
};
