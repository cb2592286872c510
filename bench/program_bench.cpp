// The program as a user runs it, each run a process of its own: the cold start and peak memory
// of a headless menu run (start, one second of the menu, exit), and the CPU time of one frame of
// the body shop in a window, summed over all the program's threads (the software rasterizer's
// too), on a virtual X display. The window benchmark starts its own Xvfb when there is no
// DISPLAY, and is skipped with a message when neither is to be had.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "virtual_display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  int status = -1;
  double wallSeconds = 0, cpuSeconds = 0;
  std::string out;
};

// Runs the game with ARGUMENTS (and ENV on top of this process's environment), its standard
// output kept, its standard error dropped; the CPU time and peak memory are the child's alone.
Run runGame(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {}) {
  const fs::path out = fs::temp_directory_path() / ("carworks-bench-" + std::to_string(getpid()));
  std::vector<std::string> args{CARWORKS_BINARY};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings(env);
  for (char** e = environ; *e; ++e)
    envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : envStrings)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto began = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  posix_spawn_file_actions_destroy(&files);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  run.out = text.str();
  fs::remove(out);
  return run;
}

// A run's log and settings, in a folder of their own as a player's settings folder is (reading
// the settings looks through their folder for stale temporaries, and the shared temporary
// folder may hold thousands of files); gone with the benchmark.
struct QuietRun {
  explicit QuietRun(const std::string& name)
      : dir(fs::temp_directory_path() /
            ("carworks-bench-" + name + "-" + std::to_string(getpid()))) {
    fs::create_directories(dir);
  }
  ~QuietRun() { fs::remove_all(dir); }
  QuietRun(const QuietRun&) = delete;
  QuietRun& operator=(const QuietRun&) = delete;
  std::vector<std::string> args() const {
    return {"--content",  CARWORKS_CONTENT_DIR,
            "--log",      (dir / "log").string(),
            "--settings", (dir / "settings.json").string()};
  }
  fs::path dir;
};

void BM_HeadlessMenuRun(benchmark::State& state) {
  const QuietRun quiet("menu");
  std::vector<std::string> args = quiet.args();
  args.insert(args.end(), {"--headless", "--seconds", "1", "--stats"});
  double peak = 0;
  for (auto _ : state) {
    const Run run = runGame(args);
    // The program's own count: a child's rusage would include this process, which made it.
    const std::size_t at = run.out.find(", peak ");
    if (run.status != 0 || at == std::string::npos) {
      state.SkipWithError("the menu run failed");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    peak = std::max(peak, std::atof(run.out.c_str() + at + 7));
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_HeadlessMenuRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

unsigned framesOf(const Run& run) {
  unsigned frames = 0;
  std::sscanf(run.out.c_str(), "stats: %u frames", &frames);
  return frames;
}

// Two runs of the body shop of different lengths: the difference is the frames alone, without
// the start-up and the scene load.
void BM_BodyShopWindowFrame(benchmark::State& state) {
  std::unique_ptr<cw::VirtualDisplay> display;
  std::string name;
  if (const char* given = std::getenv("DISPLAY"); given && *given) {
    name = given;
  } else {
    display = std::make_unique<cw::VirtualDisplay>();
    name = display->name();
  }
  if (name.empty()) {
    state.SkipWithError("no display and no Xvfb: the window frame is not measured");
    return;
  }
  const QuietRun quiet("bodyshop");
  auto bodyShop = [&](const char* seconds) {
    std::vector<std::string> args = quiet.args();
    args.insert(args.end(), {"--scene", "2", "--mute", "--stats", "--seconds", seconds});
    return runGame(args, {"DISPLAY=" + name, "SDL_AUDIODRIVER=dummy"});
  };
  double cpuPerFrame = 0;
  for (auto _ : state) {
    const Run shortRun = bodyShop("2"), longRun = bodyShop("6");
    const unsigned frames = framesOf(longRun) - framesOf(shortRun);
    if (shortRun.status != 0 || longRun.status != 0 || framesOf(longRun) <= framesOf(shortRun)) {
      state.SkipWithError("the body shop did not run in a window");
      return;
    }
    cpuPerFrame = (longRun.cpuSeconds - shortRun.cpuSeconds) / frames;
    state.SetIterationTime(cpuPerFrame);
  }
  state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
}
BENCHMARK(BM_BodyShopWindowFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
