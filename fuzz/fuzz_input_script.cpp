// Fuzz target: the input-script reader. Any text reads as events in time order or as one
// error line, never a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cw::Log log;
  log.setEcho(false, false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto events = cw::parseInputScript(text, log, "fuzzed.txt");
  if (events && !std::is_sorted(events->begin(), events->end(),
                                [](const auto& a, const auto& b) { return a.time < b.time; })) {
    __builtin_trap();
  }
  return 0;
}
