#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace cw {

namespace {

namespace fs = std::filesystem;
using SettingsMap = std::map<std::string, int, std::less<>>;

std::string withErrno(std::string_view what) {
  return std::string(what) + " (" + std::strerror(errno) + ")";
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool isOpen() const { return fd_ >= 0; }
  int get() const { return fd_; }
  /// Closes now so the caller sees the error: on some file systems a failed write only shows here.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

struct FileRead {
  bool found = false;
  std::string text;
  std::string failure;
};

FileRead readFile(const fs::path& file) {
  FileRead result;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.isOpen()) {
    // ENOTDIR: a parent is not a directory, so no settings were ever stored there either.
    if (errno != ENOENT && errno != ENOTDIR) result.failure = withErrno("cannot be opened");
    return result;
  }
  result.found = true;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      result.failure = withErrno("cannot be read");
      break;
    }
    result.text.append(buffer, static_cast<std::size_t>(count));
  }
  return result;
}

bool fitsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
  }
  return false;
}

struct ParsedSettings {
  SettingsMap values;
  std::string failure;
};

ParsedSettings parseSettings(const std::string& text) {
  ParsedSettings result;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    result.failure = "is not valid JSON";
    return result;
  }
  if (!doc.is_object()) {
    result.failure = "is not a JSON object of key -> integer";
    return result;
  }
  for (const auto& [key, value] : doc.items()) {
    if (!fitsInt(value)) {
      result.values.clear();
      result.failure = "holds '" + key + "' = " + value.dump() + ", which is not a 32-bit integer";
      return result;
    }
    result.values.emplace(key, value.get<int>());
  }
  return result;
}

std::string serialize(const SettingsMap& values) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values)
    doc[key] = value;
  // A key that is not UTF-8 must not throw out of set(); the game's own keys are plain ASCII.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The temporaries of FILE's writes are named this, and a few random characters.
std::string temporaryPrefix(const fs::path& file) {
  return file.string() + ".tmp";
}

// A writer killed between its write and its rename leaves its temporary behind. One older than
// this is a leftover; a younger one may belong to another copy of the game writing right now.
constexpr auto kLeftoverAge = std::chrono::minutes(1);

void removeLeftoverTemporaries(const fs::path& file) {
  const fs::path directory = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string prefix = temporaryPrefix(file.filename());
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (!it->path().filename().string().starts_with(prefix)) continue;
    std::error_code ignored;
    const auto written = it->last_write_time(ignored);
    if (!ignored && now - written > kLeftoverAge) fs::remove(it->path(), ignored);
  }
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

StoredSettings::StoredSettings(std::filesystem::path file, Log& log)
    : file_(std::move(file)), log_(log) {
  load();
}

int StoredSettings::get(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? 0 : found->second;
}

bool StoredSettings::has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void StoredSettings::set(std::string_view key, int value) {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    found->second = value;
  }
  const std::string failure = writeFile();
  if (!failure.empty()) {
    log_.error("settings file '" + file_.string() + "': " + failure + "; '" + std::string(key) +
               "' = " + std::to_string(value) + " is kept for this run only");
  }
}

void StoredSettings::load() {
  removeLeftoverTemporaries(file_);
  const FileRead read = readFile(file_);
  if (!read.found && read.failure.empty()) return;
  std::string failure = read.failure;
  if (failure.empty()) {
    ParsedSettings parsed = parseSettings(read.text);
    failure = std::move(parsed.failure);
    values_ = std::move(parsed.values);
  }
  if (!failure.empty()) {
    log_.error("settings file '" + file_.string() + "' " + failure +
               "; starting with no stored settings, the file is replaced at the next write");
  }
}

std::string StoredSettings::writeFile() const {
  const fs::path directory = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
  std::error_code error;
  fs::create_directories(directory, error);
  if (error)
    return "cannot create directory '" + directory.string() + "' (" + error.message() + ")";

  // Every write has a temporary of its own: with one shared name, another copy of the game on
  // the same file could rename this write's unfinished file into place. It is created
  // exclusively, so it is never a symlink planted there.
  std::string pattern = temporaryPrefix(file_) + "XXXXXX";
  FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  const fs::path temporary = pattern;
  if (!fd.isOpen()) return withErrno("cannot create a temporary file beside it");

  const auto abandon = [&temporary](std::string failure) {
    ::unlink(temporary.c_str());
    return failure;
  };
  if (::fchmod(fd.get(), 0644) != 0) return abandon(withErrno("cannot set its permissions"));
  if (!writeAll(fd.get(), serialize(values_))) return abandon(withErrno("cannot write"));
  if (::fsync(fd.get()) != 0) return abandon(withErrno("cannot sync"));
  if (!fd.close()) return abandon(withErrno("cannot close"));
  if (::rename(temporary.c_str(), file_.c_str()) != 0) {
    return abandon(withErrno("cannot replace the file"));
  }

  // The rename only survives a power cut once the directory entry itself is on disk.
  FileDescriptor directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directoryFd.isOpen()) return withErrno("written, but its directory cannot be synced");
  // EINVAL: the file system does not sync directories; there is nothing more to do there.
  if (::fsync(directoryFd.get()) != 0 && errno != EINVAL) {
    return withErrno("written, but its directory cannot be synced");
  }
  return {};
}

std::filesystem::path defaultSettingsPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / "carworks" / "settings.json";
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "carworks" / "settings.json";
  return "./carworks-settings.json";
}

}  // namespace cw
