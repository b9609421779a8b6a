#include "platform/render/gl_shaders.h"

namespace lf::shaders {

// Meshes already in world space (GlRenderer moves every instance there on the CPU): per vertex
// a position, a normal and the material colour. The faces are flat and few, so everything but
// the shadow is worked out per vertex: wrapped diffuse from one sun, a sky-to-ground ambient, a
// touch of rim light, the fade into the void below the arena (folded into both terms, so the
// fragment stage need not mix), and the point's place in the shadow map with its bias.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uTowardsLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uVoidColor;
uniform vec3 uCameraPosition;
uniform vec2 uShadowBias;  // fixed, and more for faces turned from the sun
out vec4 vShade;    // rgb: what the surface shows in shadow, already faded; a: its alpha
out vec3 vSunlit;   // what the sun adds where it reaches, already faded
out vec3 vLight;    // the shadow map's texel coordinates and the biased depth to compare
void main() {
    vec4 world = vec4(aPosition, 1.0);
    vec3 n = normalize(aNormal);
    float ndl = dot(n, uTowardsLight);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - max(dot(n, normalize(uCameraPosition - world.xyz)), 0.0), 3.0) * 0.18;
    vec3 sun = aColor.rgb * uLightColor * (clamp(ndl * 0.75 + 0.25, 0.0, 1.0) * 0.75);
    float fade = clamp(-world.y / 14.0, 0.0, 1.0);
    vShade = vec4(mix(aColor.rgb * ambient * 0.6 + sun * 0.35 + vec3(rim), uVoidColor, fade), aColor.a);
    vSunlit = sun * (0.65 * (1.0 - fade));
    // The light's projection is orthographic (w = 1), so this interpolates exactly.
    vec3 p = (uLightViewProjection * world).xyz * 0.5 + 0.5;
    vLight = vec3(p.xy, p.z - (uShadowBias.x + uShadowBias.y * (1.0 - max(ndl, 0.0))));
    gl_Position = uViewProjection * world;
}
)";

// One fetch through the comparison sampler: with linear filtering the texture unit compares
// the 2x2 texels around the point and blends the results, so edges come out soft. Points off
// the map read its empty border (the shadow pass leaves a texel ring clear), so they are lit.
const char* const kMeshFragment = R"(
uniform sampler2DShadow uShadowMap;
in vec4 vShade;
in vec3 vSunlit;
in vec3 vLight;
out vec4 fragColor;
void main() {
    // Points beyond the map's far side are lit. GL clamps the compared depth to the map's range,
    // but not every WebGL back end does, and there they read as shadowed.
    fragColor = vec4(vShade.rgb + vSunlit * texture(uShadowMap, vec3(vLight.xy, min(vLight.z, 1.0))), vShade.a);
}
)";

// The sun's depth in one draw: every shadow caster's triangles arrive already in world space
// (WorldMeshStream gathers them on the CPU), so no per-mesh draws are needed.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The void: a sky that falls away under the arena, with two banks of the same tiling clouds on
// planes 20 m and 50 m below it, each drifting its own way at its own pace, so their parallax
// shows how deep a fall goes. A cloud texel holds its thickness and how much sun its surface
// catches. Per-pixel work costs the most on a phone's or a software rasteriser's fill rate, so the
// sky is worked out at the corners of a coarse grid over the screen, on the far plane, and the
// pixels between only blend; the clouds are soft enough for that, and their texture is read at
// a coarser level so nothing finer than the grid flickers as they drift. Towards the horizon
// the banks thin into haze.
const char* const kBackgroundVertex = R"(
uniform mat4 uClipToWorld;
uniform vec3 uCameraPosition;
uniform ivec2 uGrid;  // cells across and up
uniform sampler2D uClouds;
uniform float uTime;
uniform vec3 uDeep;
uniform vec3 uHaze;
uniform vec3 uCloudShade;
uniform vec3 uCloudLight;
out vec3 vColor;
void main() {
    int across = uGrid.x + 1;
    vec2 p = vec2(float(gl_VertexID % across) / float(uGrid.x), float(gl_VertexID / across) / float(uGrid.y)) * 2.0 - 1.0;
    vec4 far = uClipToWorld * vec4(p, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - uCameraPosition);
    float down = max(-d.y, 0.0);
    vec2 along = d.xz / max(down, 0.05);
    vec2 upper = textureLod(uClouds, (uCameraPosition.xz + along * (uCameraPosition.y + 20.0)) * (1.0 / 48.0) +
                                     uTime * vec2(0.02, 0.008), 2.0).rg;
    vec2 lower = textureLod(uClouds, (uCameraPosition.xz + along * (uCameraPosition.y + 50.0)) * (1.0 / 96.0) +
                                     uTime * vec2(-0.008, 0.006) + 0.37, 1.5).rg;
    vec3 color = mix(uDeep, mix(uCloudShade, uCloudLight, lower.g), lower.r * 0.55);
    color = mix(color, mix(uCloudShade, uCloudLight, upper.g), upper.r * 0.85);
    vColor = mix(uHaze, color, smoothstep(0.08, 0.45, down));
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

const char* const kBackgroundFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* const kFxVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kFxFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).a); }
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uAtlas, vUv) * vColor; }
)";

}  // namespace lf::shaders
