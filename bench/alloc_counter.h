// Counts heap allocations of the whole benchmark binary, so a benchmark can show that its
// steady-state frame allocates nothing.
#pragma once

#include <cstdint>

namespace cw::bench {

/// Allocations made so far by this process (every operator new).
std::uint64_t allocationCount();

}  // namespace cw::bench
