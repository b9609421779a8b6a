#include "app/frame_rate_meter.h"

#include <algorithm>

namespace lf {

void FrameRateMeter::DropBefore(double limit) {
    while (count_ > 0 && frames_[first_].end <= limit) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
}

void FrameRateMeter::Add(double now, double seconds) {
    if (count_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    frames_[(first_ + count_) % kCapacity] = {now, std::max(seconds, 0.0)};
    ++count_;
    DropBefore(now - kWindow);
}

double FrameRateMeter::FramesPerSecond() const {
    // Frames over the time they took: right from the first frames, before a whole second
    // has passed, and unchanged by frames the ring had no room for.
    double spent = 0;
    for (size_t i = 0; i < count_; ++i) spent += frames_[(first_ + i) % kCapacity].seconds;
    return spent > 0 ? static_cast<double>(count_) / spent : 0;
}

double FrameRateMeter::SlowestMs() const {
    double slowest = 0;
    for (size_t i = 0; i < count_; ++i) slowest = std::max(slowest, frames_[(first_ + i) % kCapacity].seconds);
    return slowest * 1000;
}

}  // namespace lf
