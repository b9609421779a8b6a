// The UI painter on the first level's HUD: heap allocations per steady frame (with the gem
// total counting up, so texts change), vertices per frame, and the cost of a paint.
#include <chrono>
#include <string>

#include "platform/core/build_list.h"
#include "platform/core/world.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "support/alloc_counter.h"
#include "support/report.h"

namespace lf {

// Figures go out only after a full run: a build list or scene that fails to load prints its
// message to stderr and returns 1, with nothing reported.
int RunUiBench() {
    Screen::SetSize(540, 960);
    WorldOptions options;
    Result<BuildList> list = BuildList::Load(FindAssetsDir() / "build.json");
    if (!list) {
        std::fprintf(stderr, "bench_ui: %s\n", list.Message().c_str());
        return 1;
    }
    options.build = std::move(list).Value();
    World world(std::move(options));
    if (const Result<> loaded = world.LoadSceneNow(1); !loaded) {
        std::fprintf(stderr, "bench_ui: %s\n", loaded.Message().c_str());
        return 1;
    }
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);
    UiPainter painter;
    UiBatch batch;
    GameObject* gems = world.Find("Canvas/HUD/TotalGemBox/TotalGemText");
    // Stays null when the object or its Text is absent; the run then goes on with unchanging text.
    Text* total = gems ? gems->GetComponent<Text>() : nullptr;
    // Warm-up: the digits' glyphs and the batch's capacity.
    for (int i = 0; i < 10; ++i) {
        // i * 111 gives 0, 111, 222 up to 999, so ten paints show each digit from 0 to 9 before
        // counting starts.
        if (total) total->text = std::to_string(i * 111);
        painter.Paint(world, 540, 960, batch);
    }
    constexpr int kFrames = 600;
    std::string label;
    // Reserved before the first count is read, so building the label in the measured loop needs no
    // heap.
    label.reserve(32);
    size_t vertices = 0;
    double seconds = 0;
    const auto before = bench::AllocationCount();
    for (int i = 0; i < kFrames; ++i) {
        if (total) {
            label.clear();
            // Digits go in front, lowest first: i = 599 gives 4193, built as 3, 93, 193, 4193. The
            // empty test makes 0 yield "0" rather than no text.
            for (int v = i * 7 % 10000; v > 0 || label.empty(); v /= 10) label.insert(label.begin(), char('0' + v % 10));
            total->text.assign(label);
        }
        // The clock covers the paint alone, while the allocation count also takes in the text
        // change above.
        const auto t0 = std::chrono::steady_clock::now();
        painter.Paint(world, 540, 960, batch);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        vertices += batch.vertices.size();
    }
    // Read before the first Report, so that printing cannot add to the count.
    const auto allocations = bench::AllocationCount() - before;
    bench::Report("ui_paint_allocs_per_frame", static_cast<double>(allocations) / kFrames, "allocations", "0");
    bench::Report("ui_vertices_per_hud_frame", static_cast<double>(vertices) / kFrames, "vertices", "");
    bench::Report("ui_paint_us", seconds / kFrames * 1e6, "us", "");
    return 0;
}

}  // namespace lf

int main() { return lf::RunUiBench(); }
