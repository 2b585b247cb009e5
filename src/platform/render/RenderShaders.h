/*
 * Holds the GLSL text of the renderer's programs as vertex and fragment pairs for meshes, shadow
 * depth, sky, particles and lines. The depth pair draws the scene from the light, and the mesh
 * fragment shader compares against that map, so both must be given the same uLightViewProj and
 * uModel. Inputs of a fragment shader are matched by name and type with outputs of its vertex
 * shader, and attribute locations are fixed in the text, so vertex buffers have to follow them.
 * The mesh shader computes in linear light and applies the 1/2.2 power at its end; the others
 * write their colours as given.
 */
#pragma once

// Sources of the renderer's programs, in the GLSL that both OpenGL 3.3 core
// and OpenGL ES 3.0 take; gl::BuildProgram puts the version header in front.

namespace kivo::shaders {

// vHeight runs from 0 at the mesh's lowest point to 1 at its top in object space: with
// uHeightRange (-1, 0.5), a vertex at y = 0 gets 0.5. Only the shadow lookup position is moved
// along the normal, so that a surface does not shade itself; gl_Position uses the unmoved point.
inline constexpr const char* kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uHeightRange;   // object-space lowest y, 1 / height
uniform float uNormalOffset; // pushes shadow lookups off the surface
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
out float vHeight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vLight = uLightViewProj * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    vHeight = clamp((aPosition.y - uHeightRange.x) * uHeightRange.y, 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Points outside the shadow map count as lit. Wrapped diffuse gives 0.2 where the surface is
// edge-on to the sun (0.25 / 1.25) and reaches 0 at a dot product of -0.25; step() keeps
// highlights off surfaces facing away. Unlit surfaces skip lighting and shadows but still get
// emission, fog and the shoulder. With fog from 45 to 220, a distance of 132.5 gives half fog. The
// shoulder leaves values up to 0.85 alone and turns 1.85 into 1.85 / 2 = 0.925, so it must run
// before the gamma power.
inline constexpr const char* kMeshFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
in float vHeight;
uniform vec4 uColor;         // linear colour, alpha
uniform vec3 uEmission;      // linear
uniform vec4 uParams;        // rim, gloss, gradient, unlit
uniform float uReceiveShadows;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uShadowStrength;
uniform float uShadowFade;   // 1 / distance over which shadows fade out
uniform float uShadowDistance;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uRimColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;           // start, 1 / (end - start), on
uniform float uSurface;      // 0 solid, 1 water, 2 lava
uniform float uTime;         // seconds, for moving surfaces
out vec4 fragColor;

float sunVisibility() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) {
        return 1.0;
    }
    // Four bilinear comparisons, each over four texels: a soft 3x3 texel edge.
    vec2 o = uShadowTexel * 0.75;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
    return sum * 0.25;
}

// Two crossing sets of travelling waves over the surface, in [-1, 1].
float waves(vec2 p, float t) {
    float a = sin(p.x * 0.9 + t * 1.3) + sin(p.y * 1.1 - t * 1.7);
    float b = sin((p.x + p.y) * 0.6 + t * 0.9) + sin((p.x - p.y) * 1.4 - t * 1.1);
    return (a + b) * 0.25;
}

void main() {
    float dist = length(vWorld - uCameraPosition);
    vec3 albedo = uColor.rgb * mix(1.0 - uParams.z, 1.0, vHeight);
    vec3 color;
    vec3 liquid = vec3(0.0);
    if (uSurface > 1.5) {
        // Lava: a dark crust broken by glowing cracks that drift slowly.
        float w = waves(vWorld.xz * 0.45, uTime * 0.35);
        float crack = pow(1.0 - abs(w), 5.0);
        albedo *= 0.45;
        liquid = uColor.rgb * (0.35 + 1.4 * crack) + vec3(0.9, 0.55, 0.05) * crack * crack;
    } else if (uSurface > 0.5) {
        // Water: bright lines of light running over a deeper body.
        float w = waves(vWorld.xz, uTime);
        float line = pow(1.0 - abs(w), 8.0);
        albedo *= 0.8 + 0.25 * w;
        liquid = vec3(0.55, 0.8, 1.0) * line * 0.45;
    }
    if (uParams.w > 0.5) {
        color = albedo + uEmission + liquid;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = (uCameraPosition - vWorld) / max(dist, 1e-4);
        float ndl = dot(n, uToLight);
        // Wrapped diffuse keeps the dark side soft.
        float diffuse = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);
        float visible = 1.0;
        float fade = clamp((uShadowDistance - dist) * uShadowFade, 0.0, 1.0);
        if (uReceiveShadows > 0.5 && uShadowStrength > 0.0 && fade > 0.0) {
            visible = mix(1.0, sunVisibility(), uShadowStrength * fade);
        }
        float up = n.y;
        vec3 ambient = up >= 0.0 ? mix(uAmbientEquator, uAmbientSky, up)
                                 : mix(uAmbientEquator, uAmbientGround, -up);
        vec3 h = normalize(uToLight + v);
        float highlight = pow(max(dot(n, h), 0.0), 40.0) * uParams.y * visible * step(0.0, ndl);
        float edge = 1.0 - max(dot(n, v), 0.0);
        float rim = edge * edge * edge * uParams.x;
        color = albedo * (ambient + uLightColor * diffuse * visible) + uLightColor * highlight +
                uRimColor * rim * (0.4 + 0.6 * visible) + uEmission + liquid;
    }
    float fog = clamp((dist - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    color = mix(color, uFogColor, fog);
    // A soft shoulder instead of a hard clip on bright spots.
    color = color / (1.0 + max(color - 0.85, 0.0));
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), uColor.a);
}
)";

// Transforms exactly as kMeshVertex does but without the normal offset, so the stored depths are
// those of the real surface.
inline constexpr const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// Empty because the pass needs depth alone, which the rasteriser writes without a colour output.
inline constexpr const char* kDepthFragment = R"(void main() {}
)";

// Builds one triangle from gl_VertexID 0 to 2, with no vertex attributes. Its corners (-1,-1),
// (3,-1) and (-1,3) cover the whole screen without a diagonal seam. Depth is 1, the far plane, so
// if the depth test is on it must accept equal values to draw over a freshly cleared buffer.
inline constexpr const char* kSkyVertex = R"(out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel back into a world direction by unprojecting its far-plane point, with the divide
// by w, and subtracting the camera position. The gradient reaches its end colour at dir.y of 0.5,
// about 30 degrees from the horizon. The power 24 makes the wide haze that uSunGlow scales, the
// power 600 the small disc.
inline constexpr const char* kSkyFragment = R"(in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
    vec4 p = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCameraPosition);
    float t = dir.y;
    vec3 color = t >= 0.0 ? mix(uHorizon, uTop, pow(clamp(t / 0.5, 0.0, 1.0), 0.6))
                          : mix(uHorizon, uBottom, pow(clamp(-t / 0.5, 0.0, 1.0), 0.6));
    float sun = max(dot(dir, uToLight), 0.0);
    color += uSunColor * (pow(sun, 24.0) * uSunGlow + pow(sun, 600.0) * 0.6);
    fragColor = vec4(min(color, vec3(1.0)), 1.0);
}
)";

// Turns the corner in the camera's plane, so the quad always faces the viewer. The size is a full
// width, hence the 0.5: with corners at -1 and 1, size 2 reaches one unit each way. The rotation
// is in radians.
inline constexpr const char* kParticleVertex = R"(layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec2 aSizeRotation;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    float c = cos(aSizeRotation.y);
    float s = sin(aSizeRotation.y);
    vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
    vec3 world = aCenter + (uCameraRight * r.x + uCameraUp * r.y) * (0.5 * aSizeRotation.x);
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The colour is brightened by 1.3 at the centre, falling to 1.0 at distance 1, and cut at 1 so
// that bright particles don't overflow.
inline constexpr const char* kParticleFragment = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float alpha = smoothstep(1.0, 0.6, d);
    if (alpha <= 0.0) discard;
    fragColor = vec4(min(vColor.rgb * (1.0 + 0.3 * (1.0 - d)), vec3(1.0)), vColor.a * alpha);
}
)";

// Positions are already in world space, so there is no model matrix.
inline constexpr const char* kLineVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace kivo::shaders
