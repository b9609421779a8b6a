#pragma once
// The --fps readout's arithmetic: the frames that ended within the last second of wall time,
// their rate and the slowest of them, so a hitch shows for a second and then leaves. A fixed
// ring holds them (no allocation per frame); should frames come faster than it holds, the
// oldest drop out and the rate is still right, worked out over the frames that are held.
#include <array>
#include <cstddef>

namespace lf {

class FrameRateMeter {
public:
    static constexpr double kWindow = 1.0;  // seconds
    static constexpr size_t kCapacity = 1024;

    // A frame of `seconds` that ended at `now` (seconds on any clock that only goes forward).
    void Add(double now, double seconds);
    // Frames per second over the last second's frames, 0 before the first frame.
    double FramesPerSecond() const;
    // The longest of the last second's frames in milliseconds, 0 before the first frame.
    double SlowestMs() const;
    // Frames held from the last second.
    size_t Count() const { return count_; }

private:
    struct Frame {
        double end = 0, seconds = 0;
    };
    void DropBefore(double limit);

    std::array<Frame, kCapacity> frames_{};
    size_t first_ = 0, count_ = 0;
};

}  // namespace lf
