#pragma once
// The renderer's GLSL, written once for OpenGL 3.3 core in the subset OpenGL ES 3.0 shares
// (explicit attribute locations, no uniform locations, sampler2DShadow, gl_VertexID), so a
// phone build only swaps the version line.
namespace lf::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;
extern const char* const kFxVertex;
extern const char* const kFxFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace lf::shaders
