#pragma once

// What the game's frame benchmark and its floor program share: the summary of
// a series of frame times and a clock that processes can compare.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

// The window every series is drawn at, unless --window asks for another size.
constexpr int defaultWindowWidth = 1024;
constexpr int defaultWindowHeight = 768;

struct WindowSize {
    int width = defaultWindowWidth;
    int height = defaultWindowHeight;
};

// Median and 90th percentile of a series of frame times, in milliseconds.
struct SeriesStats {
    double median = 0.0;
    double p90 = 0.0;
};

// The q-quantile (0 to 1) of `values`, interpolated linearly between the two
// nearest ranks; 0 for an empty series.
inline double quantile(std::vector<double> values, double q) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, values.size() - 1);
    const double share = position - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * share;
}

inline SeriesStats summarise(const std::vector<double>& milliseconds) {
    return {quantile(milliseconds, 0.5), quantile(milliseconds, 0.9)};
}

// Nanoseconds on the monotonic clock. On Linux it is the system-wide
// CLOCK_MONOTONIC, so a reading taken by a parent before it starts a child can
// be compared with one the child takes later.
inline std::int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds from an earlier monotonicNanoseconds() reading to now.
inline double millisecondsSince(std::int64_t startNanoseconds) {
    return static_cast<double>(monotonicNanoseconds() - startNanoseconds) / 1.0e6;
}

} // namespace bench
