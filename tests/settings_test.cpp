#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace cw {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

class StoredSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "carworks-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
    log_.setCapture(true);
    log_.setEcho(false, false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void writeRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static fs::path temporaryBeside(const fs::path& file) { return fs::path(file) += ".tmp"; }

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
  EXPECT_FALSE(fs::exists(temporaryBeside(nested)));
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
  std::string content;
};

class CorruptSettingsFileTest : public StoredSettingsTest,
                                public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsFileTest, ReadsAsEmptyWithOneErrorAndIsReplacedByTheNextWrite) {
  writeRaw(file_, GetParam().content);
  StoredSettings settings(file_, log_);
  const std::vector<std::string> errors = errorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
  EXPECT_TRUE(settings.values().empty()) << "nothing half-read from a bad file";

  settings.set("rateUsCheck", 3);
  EXPECT_EQ(StoredSettings(file_, log_).values(), (Values{{"rateUsCheck", 3}}));
  EXPECT_EQ(errorLines().size(), 1u);
}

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

TEST_F(StoredSettingsTest, TemporaryFileLeftByACrashIsNeverReadAndDoesNotBlockTheNextWrite) {
  StoredSettings(file_, log_).set("rated", 1);
  // The crash came after the next content was partly written beside the file, before the rename.
  const fs::path leftover = temporaryBeside(file_);
  writeRaw(leftover, R"({"rated": 0, "rateUs)");
  fs::permissions(leftover, fs::perms::owner_read);

  StoredSettings afterCrash(file_, log_);
  EXPECT_EQ(afterCrash.values(), (Values{{"rated", 1}}));
  afterCrash.set("rateUsCheck", 5);
  EXPECT_EQ(StoredSettings(file_, log_).values(), (Values{{"rateUsCheck", 5}, {"rated", 1}}));
  EXPECT_TRUE(log_.captured().empty());
  EXPECT_FALSE(fs::exists(leftover));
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
  settings.set("ConsentSet", 1);
  EXPECT_EQ(StoredSettings(file, log_).values(), (Values{{"ConsentSet", 1}, {"rated", 1}}));
  EXPECT_EQ(errorLines().size(), 1u);
}

TEST_F(StoredSettingsTest, FailedRenameLeavesNoTemporaryFileBehind) {
  fs::create_directory(file_);
  StoredSettings settings(file_, log_);
  log_.clearCapture();

  settings.set("rated", 1);
  EXPECT_EQ(errorLines().size(), 1u);
  EXPECT_EQ(settings.get("rated"), 1);
  EXPECT_FALSE(fs::exists(temporaryBeside(file_)));
}

class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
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
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DefaultSettingsPathTest, FollowsTheUserDataDirectory) {
  struct Case {
    const char* dataHome;
    const char* home;
    const char* expected;
  };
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
