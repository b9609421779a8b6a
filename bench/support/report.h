#pragma once
// One JSON line per measured figure: {"name": ..., "value": ..., "unit": ..., "target": ...}.
#include <cstdio>

namespace lf::bench {
inline void Report(const char* name, double value, const char* unit, const char* target) {
    std::printf("{\"name\": \"%s\", \"value\": %.4g, \"unit\": \"%s\", \"target\": \"%s\"}\n", name, value, unit, target);
    std::fflush(stdout);
}
}  // namespace lf::bench
