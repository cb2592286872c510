// Fuzz target: the stored settings reader. Any bytes in the settings file read as settings or
// as none after one error line, never a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = cw::fuzz::scratchFile("settings.json");
  cw::fuzz::write(file, data, size);
  cw::Log log;
  log.setEcho(false, false);
  cw::StoredSettings settings(file, log);
  for (const auto& [key, value] : settings.values()) {
    if (settings.get(key) != value) __builtin_trap();
  }
  return 0;
}
