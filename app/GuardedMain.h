#pragma once

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <system_error>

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
    } catch (const std::system_error& failure) {
      // A thread whose stack cannot be had fails with EAGAIN.
      if (failure.code() == std::errc::resource_unavailable_try_again) {
        return Fail(program, "out of memory: cannot start a thread");
      }
      return Fail(program, failure.what());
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
