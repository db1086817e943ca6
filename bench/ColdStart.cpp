// The viewer's start as a user feels it: every sample is a fresh process, timed from outside
// from the moment it is started, with the level file in the page cache.
//  - Load: `tarvik-viewer --info LEVEL` until its "Map built" line, against LoadBaseline, which
//    maps the same file and writes the same vertex data once into arrays allocated beforehand.
//  - First frame: `tarvik-viewer --frames 1 --bench LEVEL` until its "First frame shown" line,
//    against WindowBaseline, which opens the same window and context and shows one frame.
// Each row gives the median of the samples, the processor time of the whole process (user and
// system, its exit included), which a loaded machine disturbs less than the time to the line,
// and the peak resident memory. The samples of the viewer and of its baseline alternate, so
// that a change in the machine's load falls on both. The levels are the generated large level
// and the demo level.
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
  double cpu_ms = 0;        // user and system time of the process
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
  auto ms = [](const timeval& time) { return static_cast<double>(time.tv_sec) * 1000.0 + time.tv_usec / 1000.0; };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  return run;
}

struct Summary {
  double marker_ms, reported_ms, cpu_ms, peak_mb;
  bool ok;
};

using Command = std::vector<std::string>;

// One warm-up run of each command, which also brings the file into the page cache, then
// `samples` timed runs of each, the commands taking turns.
std::vector<Summary> Measure(const std::vector<Command>& commands, const std::string& marker, int samples) {
  for (const Command& command : commands) TimeProcess(command, marker);
  std::vector<std::vector<Run>> runs(commands.size());
  for (int i = 0; i < samples; ++i) {
    for (size_t c = 0; c < commands.size(); ++c) runs[c].push_back(TimeProcess(commands[c], marker));
  }
  std::vector<Summary> summaries;
  for (const auto& of_command : runs) {
    std::vector<double> marker_ms, reported_ms, cpu_ms, peak_mb;
    bool ok = true;
    for (const Run& run : of_command) {
      ok = ok && run.marker_ms >= 0;
      marker_ms.push_back(run.marker_ms);
      reported_ms.push_back(run.reported_ms);
      cpu_ms.push_back(run.cpu_ms);
      peak_mb.push_back(run.peak_mb);
    }
    summaries.push_back({BenchTiming::Median(marker_ms), BenchTiming::Median(reported_ms),
                         BenchTiming::Median(cpu_ms), BenchTiming::Median(peak_mb), ok});
  }
  return summaries;
}

void PrintRow(const std::string& what, const Summary& s) {
  std::printf("  %-40s %9.1f ms %9.1f ms %9.1f ms %8.1f MB%s\n", what.c_str(), s.marker_ms, s.reported_ms, s.cpu_ms,
              s.peak_mb, s.ok ? "" : "  (a run failed)");
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  auto dir = std::filesystem::temp_directory_path() / ("tarvik-cold-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The demo level's start is mostly the dynamic loading of the viewer's shared libraries,
  // which the baseline does not link.
  struct Level {
    const char* name;
    std::string path;
    double target;
  } levels[] = {{"large", (dir / "large.bsp").string(), 1.3}, {"demo", (dir / "demo.bsp").string(), 2}};
  // Written by bspgen in a process of its own: a process started from this one counts this
  // one's peak memory as its own, so this one must stay small.
  if (TimeProcess({BSPGEN_PATH, "large", levels[0].path}, "").marker_ms < 0 ||
      TimeProcess({BSPGEN_PATH, "demo", levels[1].path}, "").marker_ms < 0) {
    std::fprintf(stderr, "ColdStart: cannot write the levels to %s\n", dir.c_str());
    return 1;
  }

  std::printf("Fresh processes, median of %d; time from the start of the process to the line named\n", samples);
  std::printf("  %-40s %12s %12s %12s %11s\n", "", "to the line", "Map built in", "CPU time", "peak memory");
  const std::string earlier = argc > 2 ? argv[2] : "";
  for (const auto& level : levels) {
    std::vector<Command> commands = {{TARVIK_VIEWER_PATH, "--info", level.path}, {LOAD_BASELINE_PATH, level.path}};
    if (!earlier.empty()) commands.push_back({earlier, "--info", level.path});
    std::vector<Summary> measured = Measure(commands, "Map built in ", samples);
    const Summary& viewer = measured[0];
    const Summary& baseline = measured[1];
    if (!earlier.empty()) PrintRow(std::string("earlier viewer --info, ") + level.name + " level", measured[2]);
    PrintRow(std::string("viewer --info, ") + level.name + " level", viewer);
    PrintRow(std::string("LoadBaseline, ") + level.name + " level", baseline);
    std::printf("  %-40s %9.2f    (target: at most %.1f; CPU time %.2f)\n", "ratio to \"Map built\"",
                viewer.marker_ms / baseline.marker_ms, level.target, viewer.cpu_ms / baseline.cpu_ms);
  }

  if (!std::getenv("DISPLAY")) {
    std::printf("No display: first-frame rows skipped\n");
  } else {
    for (const auto& level : levels) {
      std::vector<Command> commands = {{TARVIK_VIEWER_PATH, "--frames", "1", "--bench", level.path},
                                       {WINDOW_BASELINE_PATH}};
      if (!earlier.empty()) commands.push_back({earlier, "--frames", "1", "--bench", level.path});
      std::vector<Summary> measured = Measure(commands, "First frame shown", samples);
      const Summary& viewer = measured[0];
      const Summary& window = measured[1];
      PrintRow("WindowBaseline, one frame", window);
      if (!earlier.empty()) PrintRow(std::string("earlier viewer, first frame, ") + level.name + " level", measured[2]);
      PrintRow(std::string("viewer, first frame, ") + level.name + " level", viewer);
      // The viewer's first frame less its own load, against the window alone.
      std::printf("  %-40s %9.2f    (target: at most 1.3)\n", "(first frame - Map built) / window",
                  (viewer.marker_ms - viewer.reported_ms) / window.marker_ms);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
