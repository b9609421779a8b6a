/*
 * Holds one screen size for the whole process; SetSize stores the new size and version before it
 * refreshes the canvases, so code run by that refresh already reads the new values.
 */
#include "platform/ui/screen.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace lf {
namespace {
int g_width = 540;
int g_height = 960;
std::uint32_t g_version = 1;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
std::uint32_t Screen::Version() { return g_version; }

void Screen::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == g_width && height == g_height) return;
    g_width = width;
    g_height = height;
    ++g_version;
    Canvas::RefreshAll(false);
}

}  // namespace lf
