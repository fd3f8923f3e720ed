// GLSL bodies of the renderer's programs, written once for GL 3.3 core and ES 3.0 (the version
// header is added when compiling).
#pragma once

namespace render_shaders {

// Instanced flat-shaded parts. Per instance: model matrix, colour, pattern (kind, scale x,
// scale y), pattern colour.
inline const char* k_mesh_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec4 a_color;
layout(location = 7) in vec4 a_pattern;
layout(location = 8) in vec4 a_pattern_color;
uniform mat4 u_view_projection;
uniform mat4 u_light_matrix;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec3 v_local_normal;
out vec3 v_size;
out vec4 v_color;
out vec4 v_pattern;
out vec4 v_pattern_color;
out vec4 v_light_pos;
void main() {
    mat4 m = mat4(a_model0, a_model1, a_model2, a_model3);
    vec3 s = vec3(length(a_model0.xyz), length(a_model1.xyz), length(a_model2.xyz));
    vec4 world = m * vec4(a_position, 1.0);
    v_world = world.xyz;
    // Normal through the rotation and inverse scale (no shear in a pose of rotations and scales).
    v_normal = normalize(mat3(m) * (a_normal / max(s * s, vec3(1e-8))));
    v_local = a_position * s;
    v_local_normal = a_normal;
    v_size = s;
    v_color = a_color;
    v_pattern = a_pattern;
    v_pattern_color = a_pattern_color;
    v_light_pos = u_light_matrix * vec4(world.xyz + v_normal * 0.04, 1.0);
    gl_Position = u_view_projection * world;
}
)";

// Shading runs from discard to fog, so dropped pixels cost no lighting. With alpha 0.5 the door
// keeps entries 0 to 7, since 7.5/16 is below 0.5 and 8.5/16 is not: half the pixels. Pattern
// scales are divisors and must not be zero. For kind 1 with rows 3 high, windows start at height
// 3.84, because the 0.9 test rules out the lowest row. For kind 2, a road 8 wide has its edge
// lines centred 3.65 from the middle. Shadow dims only the direct light: strength 0.6 with lit
// 0.25 leaves 55 percent. Points outside the map stay lit.
inline const char* k_mesh_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec3 v_local_normal;
in vec3 v_size;
in vec4 v_color;
in vec4 v_pattern;
in vec4 v_pattern_color;
in vec4 v_light_pos;
uniform vec3 u_light_dir;      // direction the light travels
uniform vec3 u_light_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform float u_shadow_strength;
uniform int u_shadows;
uniform sampler2DShadow u_shadow_map;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec2 u_fog;            // start, end (end <= start: none)
uniform int u_point_count;
uniform vec4 u_point_pos[8];   // xyz, range
uniform vec3 u_point_color[8]; // colour times intensity
out vec4 o_color;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

vec3 surface() {
    vec3 base = v_color.rgb;
    int kind = int(v_pattern.x + 0.5);
    if (kind == 1 && abs(v_local_normal.y) < 0.5) {
        // Building windows: a grid of cells on the walls, a plain band at the foot and the top.
        float u = abs(v_local_normal.x) > 0.5 ? v_local.z : v_local.x;
        float h = v_local.y + v_size.y * 0.5;
        vec2 cell = vec2(u / v_pattern.y, h / v_pattern.z);
        vec2 f = fract(cell);
        bool window = f.x > 0.18 && f.x < 0.82 && f.y > 0.28 && f.y < 0.82 && h > v_pattern.z * 0.9 &&
                      h < v_size.y - 0.6;
        if (window) {
            float r = hash(floor(cell) + vec2(floor(v_local_normal.x * 3.0 + 0.5), floor(v_local_normal.z * 5.0 + 0.5)));
            vec3 dark = mix(v_pattern_color.rgb, vec3(0.16, 0.22, 0.3), 0.72);
            return r < 0.28 ? v_pattern_color.rgb : dark * (0.85 + 0.3 * r);
        }
    } else if (kind == 2 && v_local_normal.y > 0.5) {
        // Road markings along local z: a dashed centre line and two solid edge lines.
        float across = v_local.x;
        float along = v_local.z;
        float half_line = v_pattern.z * 0.5;
        bool centre = abs(across) < half_line && fract(along / v_pattern.y) < 0.5;
        bool edge = abs(abs(across) - (v_size.x * 0.5 - 0.35)) < half_line;
        if (centre || edge) return v_pattern_color.rgb;
    }
    return base;
}

// A part fading out (its colour's alpha below 1) is drawn as a screen door: an ordered 4 x 4
// pattern keeps that share of its pixels, so no sorting or blending is needed.
const float k_door[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);

void main() {
    if (v_color.a < 0.995) {
        ivec2 c = ivec2(mod(floor(gl_FragCoord.xy), 4.0));
        if (v_color.a <= (k_door[c.y * 4 + c.x] + 0.5) / 16.0) discard;
    }
    vec3 n = normalize(v_normal);
    vec3 albedo = surface();
    float ndl = max(dot(n, -u_light_dir), 0.0);
    float lit = 1.0;
    if (u_shadows != 0 && ndl > 0.0) {
        vec3 p = v_light_pos.xyz / v_light_pos.w * 0.5 + 0.5;
        if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
            float texel = 1.0 / float(textureSize(u_shadow_map, 0).x);
            float sum = 0.0;
            sum += texture(u_shadow_map, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
            sum += texture(u_shadow_map, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
            sum += texture(u_shadow_map, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
            sum += texture(u_shadow_map, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
            lit = sum * 0.25;
        }
    }
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    vec3 direct = u_light_color * ndl * (1.0 - u_shadow_strength * (1.0 - lit));
    vec3 light = ambient + direct;
    for (int i = 0; i < 8; ++i) {
        if (i >= u_point_count) break;
        vec3 to = u_point_pos[i].xyz - v_world;
        float d = length(to);
        float fall = clamp(1.0 - d / u_point_pos[i].w, 0.0, 1.0);
        light += u_point_color[i] * fall * fall * (0.35 + 0.65 * max(dot(n, to / max(d, 1e-4)), 0.0));
    }
    vec3 color = albedo * light;
    if (u_fog.y > u_fog.x) {
        float f = clamp((length(v_world - u_camera_pos) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
        color = mix(color, u_fog_color, f * f * (3.0 - 2.0 * f));
    }
    o_color = vec4(color, 1.0);
}
)";

// Depth only, for the shadow map.
inline const char* k_shadow_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
uniform mat4 u_light_matrix;
void main() {
    gl_Position = u_light_matrix * mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
}
)";
// The depth that matters comes from gl_Position, so the colour is a constant that carries no
// information. There is no screen-door test here as there is in k_mesh_fragment: a part that is
// fading out casts a solid shadow for as long as it is drawn in this pass. The vertex body takes
// position at location 0 and the matrix at 2 to 5, the same places as k_mesh_vertex, so the two
// layouts must change together.
inline const char* k_shadow_fragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Sky gradient from a full-screen triangle.
inline const char* k_sky_vertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
// The view ray is found by taking the pixel back through the inverse matrix at the near and far
// ends of clip space (z -1 and 1) and subtracting, so the camera position cancels out and an
// orthographic view works too. The matrix must be the inverse of the one the scene is drawn with,
// or the horizon will not line up with it. Above the horizon the power of 0.55 makes the colour
// change fastest near it: a ray with y 0.5 is already 68 percent u_top. Below, the factor 6
// reaches full u_ground at y -1/6, about 10 degrees down.
inline const char* k_sky_fragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 o_color;
void main() {
    vec4 a = u_inverse_view_projection * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = dir.y;
    vec3 c = t >= 0.0 ? mix(u_horizon, u_top, pow(clamp(t, 0.0, 1.0), 0.55))
                      : mix(u_horizon, u_ground, clamp(-t * 6.0, 0.0, 1.0));
    o_color = vec4(c, 1.0);
}
)";

// Camera-facing particle quads. Per instance: position and size, colour.
inline const char* k_particle_vertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_corner;
out vec4 v_color;
out vec3 v_world;
void main() {
    vec3 world = a_center_size.xyz + (u_camera_right * a_corner.x + u_camera_up * a_corner.y) * a_center_size.w * 0.5;
    v_corner = a_corner;
    v_color = a_color;
    v_world = world;
    gl_Position = u_view_projection * vec4(world, 1.0);
}
)";
// The distance r is 1 at the rim of a puff and larger in the corners of a quad that spans -1 to 1.
// Additive particles are full up to 0.55 and gone at 1. For smoke the lobes pull the rim in to
// between 0.76 and 1, and clamping q keeps the base of pow from going negative, which GLSL leaves
// undefined; at q 0.5 about 63 percent of the alpha remains. Fog must fade additive particles
// through alpha, since blending in the fog colour would add its light to the picture. Smoke takes
// the fog colour and keeps its alpha.
inline const char* k_particle_fragment = R"(
in vec2 v_corner;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
uniform int u_additive;
out vec4 o_color;
void main() {
    float r = length(v_corner);
    float a;
    if (u_additive != 0) {
        a = v_color.a * (1.0 - smoothstep(0.55, 1.0, r));
    } else {
        // Smoke and dust: a soft puff, densest in the middle and thinning out to its rim, with a
        // few lobes (turned by where the puff is, so neighbours differ) so it reads as a cloud.
        float ang = atan(v_corner.y, v_corner.x) + dot(v_world, vec3(1.7, 2.3, 1.1));
        float rim = 1.0 - 0.16 * (0.5 + 0.5 * sin(ang * 3.0)) - 0.08 * (0.5 + 0.5 * sin(ang * 5.0 + 1.3));
        float q = clamp(r / rim, 0.0, 1.0);
        a = v_color.a * pow(1.0 - q * q, 1.6);
    }
    if (a <= 0.002) discard;
    vec3 c = v_color.rgb;
    if (u_fog.y > u_fog.x) {
        float f = clamp((length(v_world - u_camera_pos) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
        if (u_additive != 0) a *= 1.0 - f; else c = mix(c, u_fog_color, f);
    }
    o_color = vec4(c, a);
}
)";

// Debug lines: position and colour per vertex.
inline const char* k_line_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";
// Lines get neither light nor fog, so a debug colour looks the same at every distance and in
// shadow. The colour is interpolated between the two ends, so give both vertices the same one for
// an even line. Alpha is passed on as it is and shows only if blending is on. Positions are taken
// as world coordinates, as there is no model matrix.
inline const char* k_line_fragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

} // namespace render_shaders
