// The viewer's start as a user feels it: every sample is a fresh process, timed from outside
// from the moment it is started, with the level file in the page cache.
//  - Load: `tarvik-viewer --info LEVEL` until its "Map built" line, against LoadBaseline, which
//    maps the same file and writes the same vertex data once into arrays allocated beforehand.
//  - First frame: `tarvik-viewer --frames 1 --bench LEVEL` until its "First frame shown" line,
//    against WindowBaseline, which opens the same window and context and shows one frame.
// Each row gives the median of the samples and the peak resident memory of the process.
// The levels are the generated large level and the demo level.
//
//   ColdStart [SAMPLES [EARLIER_VIEWER]]
// First-frame rows need a display; without one they are skipped. An earlier build of the viewer,
// when given, is measured beside this one, for before-and-after figures from the same run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "platform/Clock.h"

extern char** environ;

namespace {

struct Run {
  double marker_ms = -1;    // from the start of the process to the marker line
  double reported_ms = -1;  // the process's own "Map built in Nms", when it printed one
  double peak_mb = 0;
};

// Starts `arguments` with its standard output on a pipe and times the arrival of the first line
// that begins with `marker`.
Run TimeProcess(const std::vector<std::string>& arguments, const std::string& marker) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  Run run;
  double start = Clock::Seconds();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return run;
  }
  std::FILE* output = fdopen(pipe_ends[0], "r");
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, output) >= 0) {
    std::string text = line;
    if (run.marker_ms < 0 && text.starts_with(marker)) run.marker_ms = (Clock::Seconds() - start) * 1000.0;
    if (text.starts_with("Map built in ")) run.reported_ms = std::atof(text.c_str() + 13);
  }
  std::free(line);
  std::fclose(output);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.marker_ms = -1;
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

struct Summary {
  double marker_ms, reported_ms, peak_mb;
  bool ok;
};

// One warm-up run that also brings the file into the page cache, then `samples` timed runs.
Summary Measure(const std::vector<std::string>& arguments, const std::string& marker, int samples) {
  TimeProcess(arguments, marker);
  std::vector<double> marker_ms, reported_ms, peak_mb;
  bool ok = true;
  for (int i = 0; i < samples; ++i) {
    Run run = TimeProcess(arguments, marker);
    ok = ok && run.marker_ms >= 0;
    marker_ms.push_back(run.marker_ms);
    reported_ms.push_back(run.reported_ms);
    peak_mb.push_back(run.peak_mb);
  }
  return {BenchTiming::Median(marker_ms), BenchTiming::Median(reported_ms),
          BenchTiming::Median(peak_mb), ok};
}

void PrintRow(const std::string& what, const Summary& s) {
  std::printf("  %-40s %9.1f ms %9.1f ms %8.1f MB%s\n", what.c_str(), s.marker_ms, s.reported_ms, s.peak_mb,
              s.ok ? "" : "  (a run failed)");
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  auto dir = std::filesystem::temp_directory_path() / ("tarvik-cold-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Level {
    const char* name;
    std::string path;
  } levels[] = {{"large", (dir / "large.bsp").string()}, {"demo", (dir / "demo.bsp").string()}};
  // Written by bspgen in a process of its own: a process started from this one counts this
  // one's peak memory as its own, so this one must stay small.
  if (TimeProcess({BSPGEN_PATH, "large", levels[0].path}, "").marker_ms < 0 ||
      TimeProcess({BSPGEN_PATH, "demo", levels[1].path}, "").marker_ms < 0) {
    std::fprintf(stderr, "ColdStart: cannot write the levels to %s\n", dir.c_str());
    return 1;
  }

  std::printf("Fresh processes, median of %d; time from the start of the process to the line named\n", samples);
  std::printf("  %-40s %12s %12s %11s\n", "", "to the line", "Map built in", "peak memory");
  const std::string earlier = argc > 2 ? argv[2] : "";
  for (const auto& level : levels) {
    if (!earlier.empty()) {
      PrintRow(std::string("earlier viewer --info, ") + level.name + " level",
               Measure({earlier, "--info", level.path}, "Map built in ", samples));
    }
    Summary viewer = Measure({TARVIK_VIEWER_PATH, "--info", level.path}, "Map built in ", samples);
    Summary baseline = Measure({LOAD_BASELINE_PATH, level.path}, "Map built in ", samples);
    PrintRow(std::string("viewer --info, ") + level.name + " level", viewer);
    PrintRow(std::string("LoadBaseline, ") + level.name + " level", baseline);
    std::printf("  %-40s %9.2f    (target: at most 2)\n", "ratio to \"Map built\"", viewer.marker_ms / baseline.marker_ms);
  }

  if (!std::getenv("DISPLAY")) {
    std::printf("No display: first-frame rows skipped\n");
  } else {
    Summary window = Measure({WINDOW_BASELINE_PATH}, "First frame shown", samples);
    PrintRow("WindowBaseline, one frame", window);
    for (const auto& level : levels) {
      if (!earlier.empty()) {
        PrintRow(std::string("earlier viewer, first frame, ") + level.name + " level",
                 Measure({earlier, "--frames", "1", "--bench", level.path}, "First frame shown", samples));
      }
      Summary viewer =
          Measure({TARVIK_VIEWER_PATH, "--frames", "1", "--bench", level.path}, "First frame shown", samples);
      PrintRow(std::string("viewer, first frame, ") + level.name + " level", viewer);
      // The viewer's first frame less its own load, against the window alone.
      std::printf("  %-40s %9.2f    (target: at most 1.3)\n", "(first frame - Map built) / window",
                  (viewer.marker_ms - viewer.reported_ms) / window.marker_ms);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
