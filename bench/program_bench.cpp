// The program as a user runs it, each run a process of its own: the cold start and peak memory
// of a headless menu run (start, one second of the menu, exit), and the CPU time of one frame of
// the body shop in a window, summed over all the program's threads (the software rasterizer's
// too), on a virtual X display. The window benchmark starts its own Xvfb when there is no
// DISPLAY, and is skipped with a message when neither is to be had.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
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

// An Xvfb server on a display number it picks itself, for the life of the object.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x900x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    if (c == '\n' && !number.empty()) name_ = ":" + number;
    close(fds[0]);
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

unsigned framesOf(const Run& run) {
  unsigned frames = 0;
  std::sscanf(run.out.c_str(), "stats: %u frames", &frames);
  return frames;
}

// Two runs of the body shop of different lengths: the difference is the frames alone, without
// the start-up and the scene load.
void BM_BodyShopWindowFrame(benchmark::State& state) {
  std::unique_ptr<VirtualDisplay> display;
  std::string name;
  if (const char* given = std::getenv("DISPLAY"); given && *given) {
    name = given;
  } else {
    display = std::make_unique<VirtualDisplay>();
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
