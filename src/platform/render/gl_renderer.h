#pragma once
// The forward renderer on OpenGL 3.3 core (the part OpenGL ES 3.0 shares): a shadow map from
// the sun, the void (a cloudy sky worked out on a coarse grid), every mesh in world space in one draw for the shadow,
// one for the opaque and one for the see-through ones (WorldMeshStream), one draw for the lines,
// particles and sprites, and one for the UI painter's batch: six at most, whatever the scene. Needs a current context
// (Window makes one); everything it draws comes from a DrawList, which also counts the calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

class World;
class DrawList;

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int uiVertices = 0;
    int screenTriangles = 0;  // meshes' triangles in the lit passes, opaque and see-through
    int shadowTriangles = 0;  // in the sun's depth map
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds shaders and buffers in the current context; false with `error` when it cannot.
    bool Init(std::string& error);
    // Draws one frame of the world into the default framebuffer of `width` x `height` pixels.
    void Render(World& world, int width, int height);
    // Text drawn in the screen's lower-left corner over everything else from the next frame on
    // (the --fps readout); empty draws none.
    void SetOverlayText(std::string_view text);
    // The pixels last drawn, RGBA, rows from the bottom; false when nothing was drawn yet.
    bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const;

    // Blocks until the GPU has finished what was asked of it (for timing).
    void WaitForGpu() const;

    const RenderStats& Stats() const;
    const DrawList& LastDrawList() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace lf
