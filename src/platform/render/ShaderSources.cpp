// The renderer's shaders. Lighting runs in linear light: material and light
// colours are given in sRGB, turned linear, lit, and turned back, which keeps
// the falloff from light to shade soft.

#include "platform/render/Shader.h"

namespace Arena::ShaderSources {

// Drawn instanced: what differs between objects sharing a mesh comes with
// each instance (see Renderer.cpp, kInstanceFloats).
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;     // 3..6
layout(location = 7) in mat3 iNormal;    // 7..9
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission; // rgb, smoothness
layout(location = 12) in vec4 iParams;   // tiling x, y, lit, shadows on
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out vec3 vEmissionLinear;
flat out vec4 vParams;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = iNormal * aNormal;
  vUv = aUv;
  vColor = iColor;
  vEmission = iEmission;
  // Once an object, not once a pixel (a software renderer runs every line
  // of the fragment shader for every pixel).
  vEmissionLinear = pow(max(iEmission.rgb, vec3(0.0)), vec3(2.2));
  vParams = iParams;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in vec3 vEmissionLinear;
flat in vec4 vParams;
uniform sampler2D uTex;
uniform float uExposure;
uniform vec3 uLightDir;     // the way the light travels, unit
// The light's colours, given in sRGB and made linear by the renderer once a
// frame rather than here once a pixel.
uniform vec3 uLightLinear;  // times intensity
uniform vec3 uAmbientSkyLinear;
uniform vec3 uAmbientGroundLinear;
uniform vec3 uCameraPos;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform float uNormalBias;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 oColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

float shadowAt(vec3 n, float ndl) {
  // Push the sample point off the surface along its normal, more at grazing
  // light, so a surface does not shadow itself.
  vec3 p = vWorld + n * uNormalBias * (1.5 - ndl);
  vec4 ls = uLightViewProj * vec4(p, 1.0);
  vec3 s = ls.xyz / ls.w * 0.5 + 0.5;
  if (s.z >= 1.0 || s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0) return 1.0;
  // Nine 2x2-compare taps a texel apart, filtered by the sampler, cover a
  // 4x4 texel patch with a soft falloff: along each axis the four texels
  // weigh (1 - f, 1, 1, f), f the sample point's place between texel
  // centres. Two filtered taps per axis give the same sums, one placed
  // between the first two texels in the ratio 1 : 1 - f (weight 2 - f), one
  // between the last two in the ratio f : 1 (weight 1 + f): four taps
  // instead of nine, the same shadow.
  vec2 t = s.xy / uShadowTexel - 0.5;
  vec2 f = fract(t);
  vec2 c = (floor(t) + 0.5) * uShadowTexel;  // centre of the texel at or below the point
  vec2 w0 = 2.0 - f, w1 = 1.0 + f;
  vec2 p0 = c + (1.0 / w0 - 1.0) * uShadowTexel;
  vec2 p1 = c + (1.0 + f / w1) * uShadowTexel;
  float z = s.z - 0.0005;
  float sum = w0.x * w0.y * texture(uShadowMap, vec3(p0.x, p0.y, z)) +
              w1.x * w0.y * texture(uShadowMap, vec3(p1.x, p0.y, z)) +
              w0.x * w1.y * texture(uShadowMap, vec3(p0.x, p1.y, z)) +
              w1.x * w1.y * texture(uShadowMap, vec3(p1.x, p1.y, z));
  return sum / 9.0;
}

vec3 applyFog(vec3 c) {
  if (uFogOn == 0) return c;
  float d = distance(uCameraPos, vWorld);
  float f = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
  return mix(c, uFogColor, f);
}

// Highlights roll off instead of clipping. The curve works on brightness
// alone, so sunlit colours keep their hue and saturation.
vec3 tonemap(vec3 c) {
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  if (l <= 1e-5) return c;
  float mapped = 1.0 - exp(-l * uExposure);
  vec3 o = c * (mapped / l);
  // A saturated colour pushed past white keeps its hue and pales a little.
  float peak = max(o.r, max(o.g, o.b));
  return peak > 1.0 ? mix(o / peak, vec3(1.0), clamp((peak - 1.0) * 0.1, 0.0, 0.2)) : o;
}

void main() {
  // Repeat by hand (the picture itself clamps at its edges); the gradients
  // of the unwrapped coordinates keep the mip level steady across seams.
  vec2 uv = vUv * vParams.xy;
  vec4 base = vColor * textureGrad(uTex, fract(uv), dFdx(uv), dFdy(uv));
  vec3 emission = vEmission.rgb;
  float smoothness = vEmission.a;
  if (vParams.z < 0.5) {
    oColor = vec4(applyFog(base.rgb + emission), base.a);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 albedo = toLinear(base.rgb);
  vec3 L = -uLightDir;
  float ndl = dot(n, L);
  // Wrapped diffuse: the terminator is soft instead of a hard line.
  float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
  float shadow = vParams.w > 0.5 ? shadowAt(n, clamp(ndl, 0.0, 1.0)) : 1.0;
  shadow = mix(1.0, shadow, uShadowStrength);
  vec3 ambient = mix(uAmbientGroundLinear, uAmbientSkyLinear, n.y * 0.5 + 0.5);
  vec3 V = normalize(uCameraPos - vWorld);
  vec3 H = normalize(L + V);
  float specPower = mix(8.0, 80.0, smoothness);
  float spec = pow(max(dot(n, H), 0.0), specPower) * smoothness * 0.5 * shadow * step(0.0, ndl);
  // A faint sky-coloured rim keeps dark sides from going flat.
  float rim = pow(1.0 - max(dot(n, V), 0.0), 3.0) * 0.25;
  vec3 light = uLightLinear;
  vec3 c = albedo * (ambient + light * diffuse * shadow) + light * spec + ambient * rim * albedo + vEmissionLinear;
  oColor = vec4(applyFog(toSrgb(tonemap(c))), base.a);
}
)";

// Attribute locations 0 and 3 match those in kLitVertex, so the same mesh and instance layout can
// feed both programs; moving one there means moving it here. The lit fragment shader looks shadows
// up through its own uLightViewProj, which must hold the same matrix as this one, or shadows land
// away from the objects casting them.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0); }
)";

// Nothing is written by hand: the rasterizer supplies each fragment's depth, and that is all a
// shadow comparison reads. The empty main still has to exist, because Shader::Build compiles and
// links two stages and fails when either is absent.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle covering the screen; the sky fades from the horizon colour at
// the bottom to the top colour.
const char* kSkyVertex = R"(#version 330 core
out float vY;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vY = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vY comes from the position on the screen, not from a view direction, so the gradient stays put
// when the camera tilts. smoothstep flattens both ends: a quarter of the way up, 0.25 becomes
// 0.156, so the horizon colour still makes up about 84 percent; halfway up the two mix evenly.
// Colours go out as given, without the lit shader's tonemapping, and the alpha of both uniforms is
// ignored.
const char* kSkyFragment = R"(#version 330 core
in float vY;
uniform vec4 uTop;
uniform vec4 uHorizon;
out vec4 oColor;
void main() { oColor = vec4(mix(uHorizon.rgb, uTop.rgb, smoothstep(0.0, 1.0, vY)), 1.0); }
)";

// Positions are in the units of uScreen with the origin at the bottom left and y upwards. With
// uScreen = (1280, 720), the point (640, 180) becomes (0, -0.5): centred across, a quarter of the
// way up. Both parts of uScreen must be above zero, as they are divisors. Every vertex gets depth
// 0, so depth cannot tell which of two overlapping quads lies in front.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Vertex colour and texel are multiplied channel by channel, alpha included: a white vertex colour
// shows the picture unchanged, and a white texture gives a plain coloured quad. No linear
// conversion takes place, so colours stay as supplied. The rgb is not scaled by alpha here, which
// the blend mode in use has to allow for. Unlike the lit shader, this one does not repeat the
// picture itself; coordinates outside 0 to 1 follow the texture's wrap mode.
const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

}  // namespace Arena::ShaderSources
