#pragma once
// Counts heap allocations of the whole program (global operator new is replaced in
// alloc_counter.cpp), so a benchmark can report allocations per steady frame.
#include <cstdint>

namespace lf::bench {
std::uint64_t AllocationCount();
}  // namespace lf::bench
