#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/mesh_cache.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/ui_batch.h"
#include "platform/render/view_math.h"
#include "platform/render/void_clouds.h"
#include "platform/render/world_mesh_stream.h"

namespace lf {
namespace {

constexpr int kShadowSize = kShadowMapTexels;
constexpr int kCloudTexels = 128;
// The void's grid over the screen, in cells across and up: cells about 15 pixels square on a
// portrait phone, small enough that blending colours across them shows no facets in the clouds.
constexpr int kVoidColumns = 36, kVoidRows = 60;
// The clouds' drift repeats after this many seconds (each bank moves a whole number of tiles
// in it), so the clock can wrap before a float loses the precision to move them smoothly.
constexpr double kCloudPeriod = 500;

// The void's colours, from the camera's background colour: the depths straight down, the haze
// at the horizon, a cloud's shaded and sunlit sides, and what a falling body fades into.
struct VoidColors {
    Vec3 deep, haze, cloudShade, cloudLight, fade;
};

VoidColors VoidColorsOf(const Color& background) {
    const Vec3 bg(background.r, background.g, background.b);
    VoidColors c;
    c.deep = bg * 0.35f;
    c.haze = bg + Vec3(0.06f, 0.07f, 0.12f);
    c.cloudShade = bg * 1.1f;
    c.cloudLight = bg * 2.2f + Vec3(0.12f, 0.13f, 0.18f);
    c.fade = glm::mix(c.deep, c.cloudShade, 0.5f);
    return c;
}

GLuint CompileStage(GLenum type, const char* body, std::string& error) {
    const char* sources[] = {LASHFALL_GLSL_VERSION "#ifdef GL_ES\nprecision highp float;\nprecision highp sampler2DShadow;\n#endif\n", body};
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 with `error` filled when a stage or the link fails, and frees whatever it had made up
// to then, so callers have nothing to clean up.
GLuint LinkProgram(const char* vs, const char* fs, std::string& error) {
    const GLuint v = CompileStage(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion here and goes when the program
    // does, so the handles need not be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// These helpers write to the program in use, while `program` serves just for the name lookup: call
// glUseProgram with the same program first. A name the shader lacks gives location -1, which GL
// silently ignores.
void SetVec3(GLuint program, const char* name, const Vec3& v) { glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z); }
void SetColor(GLuint program, const char* name, const Color& c) { glUniform3f(glGetUniformLocation(program, name), c.r, c.g, c.b); }
// GL_FALSE means no transpose: Mat4 stores its columns one after another, the layout GLSL expects.
void SetMat4(GLuint program, const char* name, const Mat4& m) {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, &m[0][0]);
}

}  // namespace

// A growing GPU buffer that is refilled every frame; it grows (and allocates) only when a frame
// needs more than any before.
struct GlStreamBuffer {
    // Init generates the name once and growing keeps it, so vertex arrays that recorded this
    // buffer stay valid after a reallocation.
    GLuint id = 0;
    size_t capacity = 0;
    // Leaves the buffer bound to `target`. For GL_ELEMENT_ARRAY_BUFFER that binding is stored in
    // the bound vertex array, so bind the owning one before calling.
    void Upload(GLenum target, const void* data, size_t bytes) {
        glBindBuffer(target, id);
        if (bytes > capacity) {
            // Half as much again spares a reallocation for each small rise: 1000 bytes reserve
            // 1500, a later 1400 fits, and 1600 grows it to 2400.
            capacity = bytes + bytes / 2;
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

struct GlRenderer::State {
    MeshCache meshes;
    DrawList list;
    WorldMeshStream stream;
    GLuint meshProgram = 0, shadowProgram = 0, backgroundProgram = 0, fxProgram = 0, uiProgram = 0;
    GLuint voidVao = 0, voidIndices = 0, fxVao = 0, uiVao = 0, meshVao = 0, casterVao = 0;
    GlStreamBuffer fx, uiVertices, uiIndices, meshPositions, meshSurfaces, meshIndices;
    GLuint shadowTexture = 0, shadowFbo = 0;
    GLuint spriteTexture = 0, uiTexture = 0, cloudTexture = 0;
    std::uint64_t uiTextureVersion = ~0ull;
    int uiTextureWidth = 0, uiTextureHeight = 0;
    UiPainter painter;
    UiBatch uiBatch;
    std::string overlayText;
    RenderStats stats;
    int lastWidth = 0, lastHeight = 0;

    // What one frame draws, once its buffers hold it.
    struct Draws {
        IndexRun casters, opaque, transparent;
        size_t fxVertices = 0, uiIndices = 0;
        float cloudTime = 0;  // seconds into the clouds' drift
    };

    void UploadMeshes();
    void UploadUiAtlas();
    size_t PaintUi(World& world, int width, int height);
    void DrawRun(GLuint vao, IndexRun run);
    void DrawTransparent(IndexRun run);
    void DrawPasses(const CameraView& cam, const SceneLight& light, const Draws& draws, int width, int height);
    void WarmUp();
};

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}

GlRenderer::~GlRenderer() {
    if (!s_->meshProgram) return;  // never initialised: no context to clean up in
    for (GLuint p : {s_->meshProgram, s_->shadowProgram, s_->backgroundProgram, s_->fxProgram, s_->uiProgram}) glDeleteProgram(p);
    for (GLuint* vao : {&s_->voidVao, &s_->fxVao, &s_->uiVao, &s_->meshVao, &s_->casterVao})
        glDeleteVertexArrays(1, vao);
    for (GlStreamBuffer* b :
         {&s_->fx, &s_->uiVertices, &s_->uiIndices, &s_->meshPositions, &s_->meshSurfaces, &s_->meshIndices})
        glDeleteBuffers(1, &b->id);
    for (GLuint* t : {&s_->shadowTexture, &s_->spriteTexture, &s_->uiTexture, &s_->cloudTexture})
        glDeleteTextures(1, t);
    glDeleteFramebuffers(1, &s_->shadowFbo);
    glDeleteBuffers(1, &s_->voidIndices);
}

void GlRenderer::WaitForGpu() const { glFinish(); }

void GlRenderer::SetOverlayText(std::string_view text) { s_->overlayText.assign(text); }

// Both getters return references into State that the next Render overwrites; copy what has to
// outlast the frame.
const RenderStats& GlRenderer::Stats() const { return s_->stats; }
const DrawList& GlRenderer::LastDrawList() const { return s_->list; }

bool GlRenderer::Init(std::string& error) {
    State& s = *s_;
    if (!(s.meshProgram = LinkProgram(shaders::kMeshVertex, shaders::kMeshFragment, error))) return false;
    if (!(s.shadowProgram = LinkProgram(shaders::kShadowVertex, shaders::kShadowFragment, error))) return false;
    if (!(s.backgroundProgram = LinkProgram(shaders::kBackgroundVertex, shaders::kBackgroundFragment, error))) return false;
    if (!(s.fxProgram = LinkProgram(shaders::kFxVertex, shaders::kFxFragment, error))) return false;
    if (!(s.uiProgram = LinkProgram(shaders::kUiVertex, shaders::kUiFragment, error))) return false;

    for (GlStreamBuffer* b : {&s.fx, &s.uiVertices, &s.uiIndices, &s.meshPositions, &s.meshSurfaces, &s.meshIndices})
        glGenBuffers(1, &b->id);

    // Meshes in world space: positions, and beside them normals and colours; 32-bit indices. The
    // shadow pass reads the positions alone.
    for (GLuint* vao : {&s.meshVao, &s.casterVao}) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.meshIndices.id);
        glBindBuffer(GL_ARRAY_BUFFER, s.meshPositions.id);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    }
    glBindVertexArray(s.meshVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.meshSurfaces.id);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(WorldSurface),
                          reinterpret_cast<void*>(offsetof(WorldSurface, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldSurface),
                          reinterpret_cast<void*>(offsetof(WorldSurface, color)));

    // Effects: position, uv, colour bytes.
    glGenVertexArrays(1, &s.fxVao);
    glBindVertexArray(s.fxVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.fx.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, r)));

    glGenVertexArrays(1, &s.uiVao);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVertices.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIndices.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glBindVertexArray(0);

    // The sun's depth map, compared in the sampler and filtered for soft edges.
    glGenTextures(1, &s.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }

    const SpriteAtlasImage sprites = BuildSpriteAtlas();
    glGenTextures(1, &s.spriteTexture);
    glBindTexture(GL_TEXTURE_2D, s.spriteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprites.width, sprites.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, sprites.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const SceneLight sun;
    const VoidCloudImage clouds = BuildVoidClouds(kCloudTexels, Vec2(sun.towardsLight.x, sun.towardsLight.z));
    glGenTextures(1, &s.cloudTexture);
    glBindTexture(GL_TEXTURE_2D, s.cloudTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, clouds.size, clouds.size, 0, GL_RG, GL_UNSIGNED_BYTE, clouds.texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The grid's corners come from gl_VertexID; only the triangles between them are stored. The
    // cells are split along alternate diagonals, so what blending leaves of their edges does not
    // line up into long streaks.
    std::vector<std::uint32_t> cells;
    cells.reserve(static_cast<size_t>(kVoidColumns * kVoidRows * 6));
    for (int row = 0; row < kVoidRows; ++row)
        for (int column = 0; column < kVoidColumns; ++column) {
            const auto corner = static_cast<std::uint32_t>(row * (kVoidColumns + 1) + column);
            const std::uint32_t above = corner + kVoidColumns + 1;
            if ((row + column) % 2 == 0)
                cells.insert(cells.end(), {corner, corner + 1, above + 1, corner, above + 1, above});
            else
                cells.insert(cells.end(), {corner, corner + 1, above, corner + 1, above + 1, above});
        }
    glGenVertexArrays(1, &s.voidVao);
    glBindVertexArray(s.voidVao);
    glGenBuffers(1, &s.voidIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.voidIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cells.size() * sizeof(std::uint32_t)), cells.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);

    glGenTextures(1, &s.uiTexture);
    glBindTexture(GL_TEXTURE_2D, s.uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    s.overlayText.reserve(64);
    s.WarmUp();
    return true;
}

void GlRenderer::State::UploadMeshes() {
    stream.Build(list, meshes);
    const auto& positions = stream.Positions();
    const auto& surfaces = stream.Surfaces();
    const auto& indices = stream.Indices();
    glBindVertexArray(0);
    meshPositions.Upload(GL_ARRAY_BUFFER, positions.data(), positions.size() * sizeof(Vec3));
    meshSurfaces.Upload(GL_ARRAY_BUFFER, surfaces.data(), surfaces.size() * sizeof(WorldSurface));
    meshIndices.Upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(std::uint32_t));
}

void GlRenderer::State::DrawRun(GLuint vao, IndexRun run) {
    if (!run.count) return;
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(run.first * sizeof(std::uint32_t)));
    ++stats.drawCalls;
}

void GlRenderer::State::DrawTransparent(IndexRun run) {
    if (!run.count) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    DrawRun(meshVao, run);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::State::UploadUiAtlas() {
    const UiAtlas& atlas = painter.Atlas();
    if (atlas.version == uiTextureVersion || atlas.width <= 0 || atlas.height <= 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlas.width != uiTextureWidth || atlas.height != uiTextureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas.rgba.data());
        uiTextureWidth = atlas.width;
        uiTextureHeight = atlas.height;
    } else if (atlas.changedBottom > atlas.changedTop) {
        // Only the rows that changed: the rows are whole, so they lie back to back in memory.
        const size_t first = static_cast<size_t>(atlas.changedTop) * static_cast<size_t>(atlas.width) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.changedTop, atlas.width, atlas.changedBottom - atlas.changedTop,
                        GL_RGBA, GL_UNSIGNED_BYTE, atlas.rgba.data() + first);
    }
    painter.AtlasTaken();
    uiTextureVersion = atlas.version;
}

// The interface's batch for this frame, in its buffers; returns its index count.
size_t GlRenderer::State::PaintUi(World& world, int width, int height) {
    painter.Paint(world, width, height, uiBatch);
    if (!overlayText.empty()) {
        // Small and in the lower-left corner, clear of the HUD above and the joystick below
        // the middle; sized with the screen like the canvases.
        const int px = std::max(10, static_cast<int>(std::lround(height * (17.0 / 960))));
        const float margin = std::round(px * 0.6f);
        painter.PaintLabel(overlayText, margin, margin, px, uiBatch);
    }
    stats.uiVertices = static_cast<int>(uiBatch.vertices.size());
    if (uiBatch.indices.empty()) return 0;
    UploadUiAtlas();
    glBindVertexArray(0);
    uiVertices.Upload(GL_ARRAY_BUFFER, uiBatch.vertices.data(), uiBatch.vertices.size() * sizeof(UiVertex));
    uiIndices.Upload(GL_ELEMENT_ARRAY_BUFFER, uiBatch.indices.data(), uiBatch.indices.size() * sizeof(std::uint32_t));
    return uiBatch.indices.size();
}

void GlRenderer::State::DrawPasses(const CameraView& cam, const SceneLight& light, const Draws& draws, int width,
                                   int height) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(view::kFrontFacesClockwise ? GL_CW : GL_CCW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // 1. The sun's depth. Back faces cast, which keeps acne off lit faces.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Casters stay off the outermost texels: a point beyond the map reads that clear ring (the
    // sampler clamps to the edge) and counts as lit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, kShadowSize - 2, kShadowSize - 2);
    glCullFace(GL_FRONT);
    glUseProgram(shadowProgram);
    SetMat4(shadowProgram, "uLightViewProjection", light.viewProjection);
    DrawRun(casterVao, draws.casters);
    glDisable(GL_SCISSOR_TEST);
    glCullFace(GL_BACK);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);
    // 2. The void, behind everything, before anything else: without a depth test a software
    // rasteriser (and a phone's tiler) fills it tile by tile without reading depth, which
    // costs less than testing every pixel against the meshes; its shading is a blend.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const VoidColors voidColors = VoidColorsOf(cam.background);
    glUseProgram(backgroundProgram);
    SetMat4(backgroundProgram, "uClipToWorld", glm::inverse(cam.projection * cam.view));
    SetVec3(backgroundProgram, "uCameraPosition", cam.position);
    glUniform1f(glGetUniformLocation(backgroundProgram, "uTime"), draws.cloudTime);
    SetVec3(backgroundProgram, "uDeep", voidColors.deep);
    SetVec3(backgroundProgram, "uHaze", voidColors.haze);
    SetVec3(backgroundProgram, "uCloudShade", voidColors.cloudShade);
    SetVec3(backgroundProgram, "uCloudLight", voidColors.cloudLight);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cloudTexture);
    glUniform1i(glGetUniformLocation(backgroundProgram, "uClouds"), 0);
    glUniform2i(glGetUniformLocation(backgroundProgram, "uGrid"), kVoidColumns, kVoidRows);
    glBindVertexArray(voidVao);
    glDrawElements(GL_TRIANGLES, kVoidColumns * kVoidRows * 6, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);

    // 3. Opaque meshes over it.
    glUseProgram(meshProgram);
    SetMat4(meshProgram, "uViewProjection", cam.projection * cam.view);
    SetMat4(meshProgram, "uLightViewProjection", light.viewProjection);
    SetVec3(meshProgram, "uTowardsLight", light.towardsLight);
    SetColor(meshProgram, "uLightColor", light.color);
    SetColor(meshProgram, "uSkyAmbient", light.skyAmbient);
    SetColor(meshProgram, "uGroundAmbient", light.groundAmbient);
    SetVec3(meshProgram, "uVoidColor", voidColors.fade);
    SetVec3(meshProgram, "uCameraPosition", cam.position);
    glUniform2f(glGetUniformLocation(meshProgram, "uShadowBias"), light.depthBias, light.slopeBias);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(glGetUniformLocation(meshProgram, "uShadowMap"), 0);
    DrawRun(meshVao, draws.opaque);

    // 4. See-through meshes over it all, shadowed like the opaque ones (the shadow map stays
    // on unit 0: WebGL refuses a draw whose shadow sampler finds a colour texture there).
    glUseProgram(meshProgram);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    DrawTransparent(draws.transparent);

    // 5. Lines, particles, sprites: blended, depth-tested, seen from both sides.
    if (draws.fxVertices) {
        glBindVertexArray(fxVao);
        glUseProgram(fxProgram);
        SetMat4(fxProgram, "uViewProjection", cam.projection * cam.view);
        glBindTexture(GL_TEXTURE_2D, spriteTexture);
        glUniform1i(glGetUniformLocation(fxProgram, "uAtlas"), 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(draws.fxVertices));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        ++stats.drawCalls;
    }

    // 6. The interface on top.
    if (draws.uiIndices) {
        glBindVertexArray(uiVao);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glUseProgram(uiProgram);
        glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(glGetUniformLocation(uiProgram, "uAtlas"), 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draws.uiIndices), GL_UNSIGNED_INT, nullptr);
        glDisable(GL_BLEND);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

// Mesa's software rasteriser, like many phone drivers, compiles the code of a program for each
// state it is drawn in the first time it is, tens of milliseconds each: drawing every pass once
// here, with triangles of no area, keeps that out of the frames of play (the first one, the first
// catch's particles, the first see-through body). The interface's atlas goes up now too.
void GlRenderer::State::WarmUp() {
    const Vec3 positions[3] = {Vec3(0), Vec3(0), Vec3(0)};
    const WorldSurface surfaces[3] = {{Vec3(0, 1, 0), Vec4(1)}, {Vec3(0, 1, 0), Vec4(1)}, {Vec3(0, 1, 0), Vec4(1)}};
    const std::uint32_t indices[3] = {0, 1, 2};
    const FxVertex fxVertices[3] = {};
    const UiVertex uiVertexes[3] = {};
    glBindVertexArray(0);
    meshPositions.Upload(GL_ARRAY_BUFFER, positions, sizeof positions);
    meshSurfaces.Upload(GL_ARRAY_BUFFER, surfaces, sizeof surfaces);
    meshIndices.Upload(GL_ELEMENT_ARRAY_BUFFER, indices, sizeof indices);
    fx.Upload(GL_ARRAY_BUFFER, fxVertices, sizeof fxVertices);
    uiVertices.Upload(GL_ARRAY_BUFFER, uiVertexes, sizeof uiVertexes);
    uiIndices.Upload(GL_ELEMENT_ARRAY_BUFFER, indices, sizeof indices);
    UploadUiAtlas();
    const IndexRun triangle{0, 3};
    DrawPasses(CameraView{}, SceneLight{}, Draws{triangle, triangle, triangle, 3, 3, 0}, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    stats = {};
}

void GlRenderer::Render(World& world, int width, int height) {
    State& s = *s_;
    s.stats = {};
    s.list.Collect(world, s.meshes, width, height);
    s.UploadMeshes();
    s.stats.instances = s.list.InstanceCount();
    const auto& fx = s.list.FxVertices();
    if (!fx.empty()) s.fx.Upload(GL_ARRAY_BUFFER, fx.data(), fx.size() * sizeof(FxVertex));
    const size_t uiIndices = s.PaintUi(world, width, height);
    const auto cloudTime = static_cast<float>(std::fmod(world.clock().unscaledTime, kCloudPeriod));
    const State::Draws draws{s.stream.Casters(), s.stream.Opaque(), s.stream.Transparent(),
                             fx.size(),          uiIndices,         cloudTime};
    s.stats.screenTriangles = static_cast<int>((draws.opaque.count + draws.transparent.count) / 3);
    s.stats.shadowTriangles = static_cast<int>(draws.casters.count / 3);
    s.DrawPasses(s.list.View(), s.list.Light(), draws, width, height);
    s.lastWidth = width;
    s.lastHeight = height;
}

// Leaves its outputs untouched when no frame was drawn. On a double-buffered window call it before
// the swap, after which the back buffer's contents are undefined.
bool GlRenderer::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
    if (s_->lastWidth <= 0 || s_->lastHeight <= 0) return false;
    width = s_->lastWidth;
    height = s_->lastHeight;
    // Four bytes a pixel without row padding: 800 x 600 takes 1,920,000 bytes.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace lf
