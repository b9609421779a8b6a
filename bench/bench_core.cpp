// Cost of one frame of the core: 1,000 updating components, 100 pending routines and 100
// pending delayed calls; and heap allocations per steady frame.
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "support/alloc_counter.h"
#include "support/report.h"

namespace lf {

class TickSpinner : public Component {
    LF_COMPONENT(TickSpinner, Component)
public:
    float speed = 90;
    void Reflect(Reflector& r) override {
        r.Field("speed", speed);
        r.Method("Tick", &TickSpinner::Tick);
    }
    void Update() override {
        angle_ += speed * Time::DeltaTime();
        if (angle_ > 360) angle_ -= 360;
        transform().SetLocalEulerAngles({0, angle_, 0});
    }
    // Re-arms itself, so delayed calls fall due every few frames.
    void Tick() {
        ++ticks_;
        Invoke("Tick", 0.05f);
    }

private:
    float angle_ = 0;
    int ticks_ = 0;
};
LF_REGISTER_COMPONENT(TickSpinner)

// Half of the routines resume every frame, half wait in timed steps.
Routine Waiter(bool everyFrame) {
    for (;;) {
        if (everyFrame) co_await NextFrame{};
        else co_await WaitForSeconds(0.1f);
    }
}

}  // namespace lf

int main() {
    using namespace lf;
    World world;
    std::vector<TickSpinner*> spinners;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = world.CreateObject("TickSpinner");
        spinners.push_back(o->AddComponent<TickSpinner>());
    }
    for (int i = 0; i < 100; ++i) {
        spinners[static_cast<size_t>(i)]->StartCoroutine(Waiter(i % 2 == 0));
        spinners[static_cast<size_t>(i)]->Invoke("Tick", 0.05f);
    }
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);  // warm up: starts, reserves

    constexpr int kFrames = 2000;
    std::vector<double> samples;
    samples.reserve(kFrames);
    const auto allocsStart = bench::AllocationCount();
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(1.0f / 60);
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const auto allocs = bench::AllocationCount() - allocsStart;
    std::sort(samples.begin(), samples.end());
    bench::Report("core_frame_us", samples[samples.size() / 2], "us", "median frame, lower is better");
    bench::Report("core_allocs_per_frame", static_cast<double>(allocs) / kFrames, "allocations", "0");
    return 0;
}
