/*
 * Exercises StoredSettings, a store of named integers in a JSON file, through the real file
 * system, and checks which path defaultSettingsPath picks from the environment. The single-process
 * tests work in a fresh temporary directory, change values through one instance, then build
 * another on the same path to see what reached the disk, while a capturing Log shows which errors
 * were reported. The multi-process tests fork writers that share one file and read it from the
 * parent as they run or after they are killed. The path test swaps environment variables and puts
 * them back when it ends.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace cw {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string, and afterwards it holds the name of the directory just created.
    std::string pattern = (fs::temp_directory_path() / "carworks-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
    log_.setCapture(true);
    log_.setEcho(false, false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary, so it is flushed and closed before the function returns, and a
  // StoredSettings built next sees all the bytes. Binary mode keeps them unaltered.
  static void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The temporaries of FILE's writes beside it, left behind or in progress.
  static std::vector<fs::path> temporariesOf(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".tmp";
    // The directory holding the file must exist, since directory_iterator throws when it cannot
    // open it. For settings.json the prefix is "settings.json.tmp", which the settings file itself
    // does not match.
    for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path())) {
      if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    }
    return found;
  }
  std::vector<fs::path> temporaries() const { return temporariesOf(file_); }

  // Captured lines pile up over a test until clearCapture is called, so a count that stays at 1
  // after further steps proves that those steps logged no new error.
  std::vector<std::string> errorLines() const {
    std::vector<std::string> errors;
    for (const LogLine& line : log_.captured()) {
      if (line.level == LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
  }

  fs::path dir_;
  fs::path file_;
  Log log_;
};

TEST_F(StoredSettingsTest, EveryValueIsOnDiskAsSoonAsItIsSet) {
  // Neither carworks nor data exists yet, so the first set has to create both directories before
  // it can write.
  const fs::path nested = dir_ / "carworks" / "data" / "settings.json";
  StoredSettings settings(nested, log_);
  settings.set("FirstTimeGamePlay", 1);
  settings.set("ConsentSet", 0);
  settings.set("rateUsCheck", 7);
  settings.set("rateUsCheck", 8);
  settings.set("lowest", INT_MIN);
  settings.set("highest", INT_MAX);
  EXPECT_EQ(settings.get("rateUsCheck"), 8);

  // Read by a second instance while the first is still alive: nothing waits for a destructor.
  const StoredSettings nextRun(nested, log_);
  EXPECT_EQ(nextRun.values(), (Values{{"ConsentSet", 0},
                                      {"FirstTimeGamePlay", 1},
                                      {"highest", INT_MAX},
                                      {"lowest", INT_MIN},
                                      {"rateUsCheck", 8}}));
  EXPECT_TRUE(nextRun.has("ConsentSet")) << "a stored 0 is still present";
  EXPECT_TRUE(log_.captured().empty());
  EXPECT_TRUE(temporariesOf(nested).empty());
}

TEST_F(StoredSettingsTest, MissingFileReadsAsEmptyWithoutAnErrorOrAFile) {
  const StoredSettings settings(file_, log_);
  EXPECT_EQ(settings.get("rated"), 0);
  EXPECT_FALSE(settings.has("rated"));
  EXPECT_TRUE(settings.values().empty());
  EXPECT_TRUE(log_.captured().empty());
  EXPECT_FALSE(fs::exists(file_));
}

struct CorruptCase {
  const char* name;
  // A std::string, unlike a plain C string, can carry content with embedded zero bytes.
  std::string content;
};

class CorruptSettingsFileTest : public StoredSettingsTest,
                                public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsFileTest, ReadsAsEmptyWithOneErrorAndIsReplacedByTheNextWrite) {
  writeRaw(file_, GetParam().content);
  StoredSettings settings(file_, log_);
  // Taken before any value is asked for, so the error must come from the constructor.
  const std::vector<std::string> errors = errorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_TRUE(settings.values().empty()) << "nothing half-read from a bad file";

  settings.set("rateUsCheck", 3);
  // The new instance finds the one key just set, which shows that the write replaced the bad
  // content instead of adding to it.
  EXPECT_EQ(StoredSettings(file_, log_).values(), (Values{{"rateUsCheck", 3}}));
  EXPECT_EQ(errorLines().size(), 1u);
}

// The garbage bytes need the explicit length 5, because they begin with a zero byte and would
// otherwise become an empty string. The huge float follows a valid entry to prove that the good
// value is dropped too. The last two cases lie one step outside the int range, whose ends are
// 2147483647 and -2147483648. The lambda turns each name into part of the test name, so names must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    StoredSettings, CorruptSettingsFileTest,
    ::testing::Values(
        CorruptCase{"GarbageBytes", std::string("\x00\xff\xfe{\x01", 5)}, CorruptCase{"Empty", ""},
        CorruptCase{"TruncatedJson", R"({"rated": 1, "rateUsCheck": )"},
        CorruptCase{"Array", "[1, 2, 3]"}, CorruptCase{"StringValue", R"({"rated": "1"})"},
        CorruptCase{"BooleanValue", R"({"rated": true})"},
        CorruptCase{"NullValue", R"({"rated": null})"},
        CorruptCase{"HugeFloatAfterAGoodValue", R"({"rated": 1, "rateUsCheck": 1e20})"},
        CorruptCase{"JustAboveInt32", R"({"rateUsCheck": 2147483648})"},
        CorruptCase{"JustBelowInt32", R"({"rateUsCheck": -2147483649})"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(StoredSettingsTest, TemporaryFilesLeftByACrashAreNeverReadAndGoAtTheNextStart) {
  StoredSettings(file_, log_).set("rated", 1);
  // Crashes came after the next content was partly written beside the file, before the rename;
  // one of them an hour ago, one just now (perhaps another copy of the game, still writing).
  const fs::path old = fs::path(file_) += ".tmpA1b2C3";
  // Unlike /, the += operator adds to the file name without a separator, giving
  // settings.json.tmpX9y8Z7 beside the real file, where temporaries() will find it.
  const fs::path recent = fs::path(file_) += ".tmpX9y8Z7";
  for (const fs::path& leftover : {old, recent}) {
    writeRaw(leftover, R"({"rated": 0, "rateUs)");
    fs::permissions(leftover, fs::perms::owner_read);
  }
  // Age is what sets the two leftovers apart: this one is dated back an hour, while the other
  // keeps the time of its creation moments ago and must survive.
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));

  StoredSettings afterCrash(file_, log_);
  EXPECT_EQ(afterCrash.values(), (Values{{"rated", 1}}));
  EXPECT_EQ(temporaries(), (std::vector<fs::path>{recent}));
  afterCrash.set("rateUsCheck", 5);
  EXPECT_EQ(StoredSettings(file_, log_).values(), (Values{{"rateUsCheck", 5}, {"rated", 1}}));
  EXPECT_TRUE(log_.captured().empty());
  EXPECT_EQ(temporaries(), (std::vector<fs::path>{recent}));
}

TEST_F(StoredSettingsTest, FailedWriteIsLoggedAndKeptUntilAWriteSucceeds) {
  // A plain file where the settings directory belongs fails for every user, root included.
  const fs::path blocker = dir_ / "carworks";
  writeRaw(blocker, "");
  const fs::path file = blocker / "settings.json";
  StoredSettings settings(file, log_);

  settings.set("rated", 1);
  const std::vector<std::string> errors = errorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  EXPECT_EQ(settings.get("rated"), 1);
  EXPECT_TRUE(settings.has("rated"));

  fs::remove(blocker);
  // Setting a different key must also bring "rated" to disk, because the value whose write failed
  // is still held in memory.
  settings.set("ConsentSet", 1);
  EXPECT_EQ(StoredSettings(file, log_).values(), (Values{{"ConsentSet", 1}, {"rated", 1}}));
  EXPECT_EQ(errorLines().size(), 1u);
}

TEST_F(StoredSettingsTest, FailedRenameLeavesNoTemporaryFileBehind) {
  // A directory at the settings path makes the final rename fail, as a plain file cannot replace a
  // directory, although the temporary file beside it can still be created.
  fs::create_directory(file_);
  StoredSettings settings(file_, log_);
  // Drops whatever the constructor logged about the directory, so the count below covers the write
  // alone.
  log_.clearCapture();

  settings.set("rated", 1);
  EXPECT_EQ(errorLines().size(), 1u);
  EXPECT_EQ(settings.get("rated"), 1);
  EXPECT_TRUE(temporaries().empty());
}

// Copies of the game on one settings file, in processes of their own. On a memory file system
// where there is one, so thousands of synced writes take moments.
class SettingsWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "carworks-writers-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
  }
  // A writer still running when a check failed is stopped before its folder goes.
  void TearDown() override {
    for (const pid_t writer : running_) {
      // Killing is followed by waiting, so that no writer can still be creating files while
      // remove_all walks the directory.
      kill(writer, SIGKILL);
      waitpid(writer, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // A writer process: WRITES sets of its own key (or without end when negative); it exits 1 if
  // any write failed.
  pid_t startWriter(const std::string& key, int writes) {
    const pid_t pid = fork();
    // The parent records the child for TearDown and returns; what follows runs in the child alone.
    if (pid != 0) {
      running_.push_back(pid);
      return pid;
    }
    Log log;
    log.setCapture(true);
    log.setEcho(false, false);
    StoredSettings settings(file_, log);
    for (int i = 0; writes < 0 || i < writes; ++i)
      settings.set(key, i);
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited from the test process, and keeps it from returning into the test body.
    _exit(log.captured().empty() ? 0 : 1);
  }

  // The file as a starting game reads it: whole (or absent), never an error.
  ::testing::AssertionResult readsWhole() const {
    // A fresh Log for each call means the verdict rests on this read alone.
    Log log;
    log.setCapture(true);
    log.setEcho(false, false);
    StoredSettings settings(file_, log);
    if (log.captured().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << log.captured().front().text;
  }

  static bool stillWriting(pid_t writer) {
    siginfo_t info{};
    // WNOHANG makes this a poll, with si_pid left at 0 while the child runs. WNOWAIT leaves an
    // ended child uncollected, so wait() can still fetch its exit status.
    waitid(P_PID, static_cast<id_t>(writer), &info, WEXITED | WNOHANG | WNOWAIT);
    return info.si_pid == 0;
  }
  // The exit status of WRITER once it has ended.
  int wait(pid_t writer) {
    int status = 0;
    waitpid(writer, &status, 0);
    // Once collected, the process id may be reused by the system, so it must leave running_ before
    // TearDown sends signals.
    std::erase(running_, writer);
    return status;
  }

  fs::path dir_;
  fs::path file_;
  std::vector<pid_t> running_;
};

TEST_F(SettingsWritersTest, TwoCopiesWritingTheSameFileLeaveItWholeAtEveryRead) {
  const pid_t writers[] = {startWriter("rateUsCheck", 2000), startWriter("rated", 2000)};
  // Reading goes on for as long as the first writer lives; the second may end sooner or later, and
  // the loop below waits for both.
  for (int reads = 0; stillWriting(writers[0]); ++reads)
    ASSERT_TRUE(readsWhole()) << "after " << reads << " reads";
  for (const pid_t writer : writers) {
    const int status = wait(writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
  }
  ASSERT_TRUE(readsWhole());
  // The last write is whichever copy finished last, whole.
  Log log;
  const StoredSettings last(file_, log);
  // Each writer counts from 0 to 1999, so the copy that wrote last leaves its own key at 1999. The
  // other key may be older or absent, hence the "or".
  EXPECT_TRUE(last.get("rateUsCheck") == 1999 || last.get("rated") == 1999);
}

TEST_F(SettingsWritersTest, AWriterKilledAtAnyMomentLeavesTheFileWhole) {
  // The fixed seed repeats the same series of delays on each run with a given standard library.
  // Delays of 0 to 3000 microseconds let the kill land during start-up as well as amid the writes.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> micros(0, 3000);
  for (int round = 0; round < 150; ++round) {
    const pid_t writer = startWriter("rateUsCheck", -1);
    usleep(static_cast<useconds_t>(micros(random)));
    kill(writer, SIGKILL);
    wait(writer);
    ASSERT_TRUE(readsWhole()) << "killed in round " << round;
  }
  // A missing file also counts as whole, so this makes sure that at least one write got through
  // over the 150 rounds.
  EXPECT_TRUE(fs::exists(file_));
}

class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    // The value is copied because later setenv or unsetenv calls can invalidate the pointer from
    // getenv. An empty optional records that the variable was unset, which differs from set but
    // empty.
    if (const char* value = getenv(name)) saved_ = value;
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { assign(saved_ ? saved_->c_str() : nullptr); }

  void assign(const char* value) {
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Just the pointer is kept, so the name must outlive the object, as the string literals used
  // here do.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DefaultSettingsPathTest, FollowsTheUserDataDirectory) {
  struct Case {
    const char* dataHome;
    const char* home;
    const char* expected;
  };
  // A null entry means the variable is unset. An empty or relative XDG_DATA_HOME is passed over in
  // favour of HOME, and with neither variable set the path falls back to the current directory.
  const Case cases[] = {
      {"/data", "/home/kid", "/data/carworks/settings.json"},
      {nullptr, "/home/kid", "/home/kid/.local/share/carworks/settings.json"},
      {"", "/home/kid", "/home/kid/.local/share/carworks/settings.json"},
      {"relative/data", "/home/kid", "/home/kid/.local/share/carworks/settings.json"},
      {nullptr, nullptr, "./carworks-settings.json"},
  };
  ScopedEnv dataHome("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.dataHome ? c.dataHome : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    dataHome.assign(c.dataHome);
    home.assign(c.home);
    EXPECT_EQ(defaultSettingsPath(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace cw
