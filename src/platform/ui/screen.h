#pragma once
// The size of the screen in pixels (origin bottom left). Headless runs default to a 540x960
// portrait screen; the window or the command line sets the real size.
#include <cstdint>

namespace lf {

class Screen {
public:
    static int Width();
    static int Height();
    // Sizes below one pixel are clamped to one. Canvases lay themselves out again at once.
    static void SetSize(int width, int height);
    // Grows by one on every size change, so layouts can tell they are stale.
    static std::uint32_t Version();
};

}  // namespace lf
