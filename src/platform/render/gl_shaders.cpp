#include "platform/render/gl_shaders.h"

namespace lf::shaders {

// Meshes already in world space (GlRenderer moves every instance there on the CPU): per vertex
// a position, a normal and the material colour. The faces are flat and few, so the light is worked out per vertex:
// wrapped diffuse from one sun, a sky-to-ground ambient, a touch of rim light, and a fade into
// the void below the arena. The fragment stage adds only the shadow.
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
out vec3 vAmbient;   // what the surface shows in shadow
out vec3 vDirect;    // what the sun adds where it reaches
out float vVoid;     // how far the void has swallowed it
out float vFacing;   // the sun's angle, for the shadow bias
out vec4 vLight;
out float vAlpha;
void main() {
    vec4 world = vec4(aPosition, 1.0);
    vec3 n = normalize(aNormal);
    float ndl = dot(n, uTowardsLight);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - max(dot(n, normalize(uCameraPosition - world.xyz)), 0.0), 3.0) * 0.18;
    vAmbient = aColor.rgb * (ambient * 0.6 + uLightColor * clamp(ndl * 0.75 + 0.25, 0.0, 1.0) * 0.75 * 0.35) + vec3(rim);
    vDirect = aColor.rgb * uLightColor * clamp(ndl * 0.75 + 0.25, 0.0, 1.0) * 0.75 * 0.65;
    vVoid = clamp(-world.y / 14.0, 0.0, 1.0);
    vFacing = max(ndl, 0.0);
    vAlpha = aColor.a;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Four taps through the comparison sampler, each filtered over 2x2 texels: soft shadow edges.
const char* const kMeshFragment = R"(
uniform sampler2DShadow uShadowMap;
uniform vec3 uVoidColor;
uniform float uShadowTexel;
in vec3 vAmbient;
in vec3 vDirect;
in float vVoid;
in float vFacing;
in vec4 vLight;
in float vAlpha;
out vec4 fragColor;
float Lit() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - (0.0015 + 0.003 * (1.0 - vFacing));
    float d = uShadowTexel * 0.75;
    return 0.25 * (texture(uShadowMap, vec3(p.x - d, p.y - d, z)) + texture(uShadowMap, vec3(p.x + d, p.y - d, z)) +
                   texture(uShadowMap, vec3(p.x - d, p.y + d, z)) + texture(uShadowMap, vec3(p.x + d, p.y + d, z)));
}
void main() {
    vec3 color = vAmbient + vDirect * Lit();
    fragColor = vec4(mix(color, uVoidColor, vVoid), vAlpha);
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

// One triangle over the whole screen at the far plane: the void, lighter towards the top.
const char* const kBackgroundVertex = R"(
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

const char* const kBackgroundFragment = R"(
uniform vec3 uTop;
uniform vec3 uBottom;
in float vHeight;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0); }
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
