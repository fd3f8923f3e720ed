/*
 * Draws a RenderWorld with OpenGL: a shadow pass for the first directional light, then one pass
 * per camera. Each frame refresh_static first sorts parts into cells of ready instance data and
 * loose parts. For each pass collect culls both kinds into the shared batches, which are then
 * uploaded to that pass's own buffers and drawn, so a pass must finish with them before the next
 * collect. GL objects and reused lists live in Gpu, which init must have built before draw runs,
 * with the GL context current throughout.
 */
#include "platform/render/SceneDrawer.h"

#include "platform/app/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/GlApi.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/StaticBatch.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

// [SECTION] GPU resources

namespace {
// Per-instance data, read as seven vec4 attributes at locations 2 to 8: four matrix columns,
// colour, pattern and pattern colour. A change of order or size here must be matched in
// bind_instance_attributes and the shaders.
struct Instance {
    float model[16];
    float color[4];
    float pattern[4];
    float pattern_color[4];
};
// 16 + 4 + 4 + 4 floats. Padding would shift the fields away from the 16-byte steps that the
// attribute offsets are computed with.
static_assert(sizeof(Instance) == 28 * sizeof(float));

// The centre is in xyz and the size in w. The two arrays are attributes 1 and 2 of the particle
// vertex array, 16 bytes apart.
struct ParticleInstance {
    float center_size[4];
    float color[4];
};

struct LineVertex {
    float position[3];
    float color[4];
};

struct MeshProgram {
    GLuint id = 0;
    GLint view_projection, light_matrix, light_dir, light_color, sky_ambient, ground_ambient, shadow_strength,
        shadows, shadow_map, camera_pos, fog_color, fog, point_count, point_pos, point_color;
};

using Planes = std::array<Vec4, 6>;

// Takes the six clip planes out of a matrix from world to clip space. A point is inside when x, y
// and z each lie between -w and w, so each plane is the fourth row plus or minus another row, with
// its normal pointing inwards. glm indexes by column first, so the rows are gathered by hand. It
// serves a camera's matrix and the light's box alike.
Planes frustum_planes(const Mat4& m) {
    Planes p;
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    p[0] = r3 + r0;
    p[1] = r3 - r0;
    p[2] = r3 + r1;
    p[3] = r3 - r1;
    p[4] = r3 + r2;
    p[5] = r3 - r2;
    // Dividing by the length of the normal turns dot(normal, point) + w into a distance in world
    // units, which the sphere tests can compare with a radius.
    for (Vec4& v : p) v /= glm::length(Vec3(v));
    return p;
}

// A sphere is dropped only when it lies wholly behind one plane: at distance -3 a radius of 2 is
// hidden, a radius of 4 is not. Near the frustum's corners a sphere just outside may pass, which
// costs a draw but loses nothing visible.
bool sphere_visible(const Planes& planes, Vec3 c, float r) {
    for (const Vec4& p : planes) {
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

void set_color(float* out, const Color& c) {
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = c.w;
}
} // namespace

struct SceneDrawer::Gpu {
    MeshProgram mesh;
    GLuint shadow_program = 0;
    GLint shadow_light_matrix = -1;
    GLuint sky_program = 0;
    GLint sky_ivp = -1, sky_top = -1, sky_horizon = -1, sky_ground = -1;
    GLuint particle_program = 0;
    GLint particle_vp = -1, particle_right = -1, particle_up = -1, particle_camera = -1,
          particle_fog_color = -1, particle_fog = -1, particle_additive = -1;
    GLuint line_program = 0;
    GLint line_vp = -1;

    struct Shape {
        GLuint vbo = 0, ebo = 0;
        GLsizei index_count = 0;
        float radius_scale = 0.87f; // bounding sphere radius of the unit mesh per unit of scale
    };
    // Full meshes, then the coarse ones (the same buffer for shapes without one).
    static constexpr std::size_t k_meshes = 2 * k_primitive_count;
    std::array<Shape, k_meshes> shapes;
    std::array<bool, k_primitive_count> has_coarse{};
    // Index shared by shapes, batches and the pass buffers. Coarse meshes sit k_primitive_count
    // places after the full ones. A shape without a coarse mesh keeps its full index at either
    // detail, so its near and far instances go out in one draw call.
    std::size_t batch_of(std::uint8_t shape, int detail) const {
        return detail > 0 && has_coarse[shape] ? k_primitive_count + shape : shape;
    }
    // Instance buffers of one pass of the frame (the shadow map, then each camera). Each pass
    // has its own: refilling a buffer the previous pass still draws from would make the driver
    // wait for that pass to finish (a software rasteriser does).
    struct PassBuffers {
        std::array<GLuint, k_meshes> vao{}, instances{};
        std::array<std::size_t, k_meshes> capacity{}; // instances the buffer has room for

        /// Writes the instances into mesh `i`'s buffer. The buffer only grows (by half again),
        /// so a steady frame rewrites storage it already has instead of getting new storage
        /// from the driver every pass.
        void upload(std::size_t i, const std::vector<Instance>& list) {
            gl::BindBuffer(GL_ARRAY_BUFFER, instances[i]);
            if (list.size() > capacity[i]) {
                // At least 64 places: 10 instances reserve 64, and 100 reserve 150, so the list
                // can then grow to 150 before new storage is needed.
                capacity[i] = std::max<std::size_t>(list.size() + list.size() / 2, 64);
                // The null pointer only reserves storage; the instances are written by
                // BufferSubData below, whether the buffer grew or not.
                gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity[i] * sizeof(Instance)),
                               nullptr, GL_DYNAMIC_DRAW);
            }
            gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)),
                              list.data());
        }
    };
    std::vector<PassBuffers> passes;
    std::size_t pass_index = 0;

    // Hands out the buffer set of the next pass and builds one when a frame needs more passes than
    // any before it; a shadow map and two cameras take three sets. draw sets pass_index back to 0,
    // so sets are reused in the same order each frame. The returned reference points into
    // `passes`, so it must not be kept across another call, which may move the sets.
    PassBuffers& next_pass() {
        if (pass_index == passes.size()) {
            PassBuffers p;
            gl::GenVertexArrays(static_cast<GLsizei>(k_meshes), p.vao.data());
            gl::GenBuffers(static_cast<GLsizei>(k_meshes), p.instances.data());
            for (std::size_t i = 0; i < p.vao.size(); ++i) {
                gl::BindVertexArray(p.vao[i]);
                gl::BindBuffer(GL_ARRAY_BUFFER, shapes[i].vbo);
                gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shapes[i].ebo); // kept by the vertex array
                gl::EnableVertexAttribArray(0);
                gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
                gl::EnableVertexAttribArray(1);
                gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
                gl::BindBuffer(GL_ARRAY_BUFFER, p.instances[i]);
                // Attribute pointers remember the buffer bound to GL_ARRAY_BUFFER at the time of
                // the call, so the instance buffer has to be bound just before. When upload gives
                // that buffer new storage its name stays the same, and the vertex array remains
                // valid.
                bind_instance_attributes();
            }
            // Unbound so that later element buffer bindings do not alter the last vertex array
            // made.
            gl::BindVertexArray(0);
            passes.push_back(p);
        }
        return passes[pass_index++];
    }
    // Scratch between collect, which clears and fills it, and the pass that uploads it straight
    // afterwards. Indexed by batch_of.
    std::array<std::vector<Instance>, k_meshes> batches;
    // Bounding radius of each unit mesh about its own origin, measured in init; make_instance
    // scales it to the part.
    std::array<float, k_primitive_count> radius{};

    // Parts below a StaticBatch, gathered into cells with their draw data ready; the other
    // parts are posed and tested one by one every pass.
    struct StaticPart {
        Instance instance;
        Vec3 centre;
        float radius = 0.0f;
        // A single bit made by layer_bit, not the layer's number, so it can be tested directly
        // against a view's mask.
        unsigned layer = 0;
        bool caster = true;
        std::uint8_t shape = 0;
    };
    // Lets collect reject many parts with one test. The sphere encloses the spheres of the parts,
    // `layers` joins their layer bits, and `largest` tells whether even the biggest part would be
    // too small to draw at the cell's nearest point.
    struct StaticCell {
        Vec3 centre{0.0f};
        float radius = 0.0f;
        float largest = 0.0f; ///< bounding radius of the largest part
        unsigned layers = 0;
        bool any_caster = false;
        std::vector<StaticPart> parts;
    };
    std::vector<StaticCell> static_cells;
    struct Member {
        // A Ref and not a plain pointer, because the renderer may be destroyed between frames;
        // try_get then gives null and refresh_static gathers again.
        Ref<MeshRenderer> renderer;
        std::uint64_t pose = 0; // Transform::pose_version() when gathered
    };
    std::vector<Member> static_members;
    std::unordered_set<const MeshRenderer*> static_set; // the members, to sort out the loose parts
    std::unordered_map<const MeshRenderer*, int> moves; // times a part below a batch moved
    std::vector<MeshRenderer*> dynamic_meshes;
    std::uint64_t static_world = 0; // RenderWorld::id() of the scene gathered (0: none)
    std::uint64_t static_version = 0;
    std::uint64_t mesh_version = 0;
    int static_part_count = 0;
    std::vector<std::pair<float, int>> cell_order; // reused: distance, cell * 2 + wholly inside

    GLuint empty_vao = 0;
    GLuint particle_vao = 0, particle_quad = 0, particle_instances = 0;
    std::vector<ParticleInstance> alpha_particles, additive_particles;
    // Reused every frame so that drawing does not allocate once the sizes settle.
    std::vector<std::pair<float, ParticleInstance>> sorted_particles;
    std::vector<std::pair<float, PointLight*>> nearby_lights;
    std::vector<Camera*> cameras;
    GLuint line_vao = 0, line_vbo = 0;
    std::vector<LineVertex> line_vertices;

    GLuint shadow_fbo = 0, shadow_texture = 0;
    // 0 when the shadow framebuffer could not be completed, which makes draw leave out the shadow
    // pass.
    int shadow_size = 0;
    bool shadows_on = false;
    // World to the shadow map's clip space. The shadow pass sets it and every camera pass of the
    // frame sends it to the mesh shader. When shadows are off it keeps an older value, and
    // shadows_on is what tells the shader so.
    Mat4 light_matrix{1.0f};

    // What a camera drawing into a texture owns on the GPU. An fbo of 0 marks an entry as
    // destroyed, which is how draw finds the ones to erase.
    struct Target {
        Ref<Camera> camera;
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    std::vector<Target> targets;

    // Expects the vertex array and its instance buffer to be bound already. Attribute 2 + i starts
    // i * 16 bytes into an Instance, so the colour (i = 4) is location 6 at byte 64.
    void bind_instance_attributes() {
        const GLsizei stride = sizeof(Instance);
        for (int i = 0; i < 7; ++i) {
            gl::EnableVertexAttribArray(static_cast<GLuint>(2 + i));
            gl::VertexAttribPointer(
                static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(i * 4 * sizeof(float))));
            // A divisor of 1 moves the attribute on once per instance; locations 0 and 1 still
            // advance once per vertex.
            gl::VertexAttribDivisor(static_cast<GLuint>(2 + i), 1);
        }
    }

    // Resets the whole entry, so a second call deletes nothing. The camera reference goes too, and
    // a caller that wants to reuse the entry has to save it first, as draw_camera does.
    void destroy_target(Target& t) {
        if (t.fbo) gl::DeleteFramebuffers(1, &t.fbo);
        if (t.color) gl::DeleteTextures(1, &t.color);
        if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
        t = Target{};
    }
};

// [SECTION] Setup

bool SceneDrawer::init(int shadow_map_size, std::string& error) {
    // When a shader fails below, gpu_ stays set with what was built so far, and the destructor
    // frees that part.
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    using namespace render_shaders;

    MeshProgram& m = g.mesh;
    m.id = shader::build("mesh", k_mesh_vertex, k_mesh_fragment);
    g.shadow_program = shader::build("shadow", k_shadow_vertex, k_shadow_fragment);
    g.sky_program = shader::build("sky", k_sky_vertex, k_sky_fragment);
    g.particle_program = shader::build("particle", k_particle_vertex, k_particle_fragment);
    g.line_program = shader::build("line", k_line_vertex, k_line_fragment);
    if (!m.id || !g.shadow_program || !g.sky_program || !g.particle_program || !g.line_program) {
        error = "a shader does not compile (see the log)";
        return false;
    }
    // A name the linked program does not use gives -1, and GL silently ignores a uniform set at
    // location -1, so the drawing code needs no checks.
    auto u = [](GLuint p, const char* name) { return gl::GetUniformLocation(p, name); };
    m.view_projection = u(m.id, "u_view_projection");
    m.light_matrix = u(m.id, "u_light_matrix");
    m.light_dir = u(m.id, "u_light_dir");
    m.light_color = u(m.id, "u_light_color");
    m.sky_ambient = u(m.id, "u_sky_ambient");
    m.ground_ambient = u(m.id, "u_ground_ambient");
    m.shadow_strength = u(m.id, "u_shadow_strength");
    m.shadows = u(m.id, "u_shadows");
    m.shadow_map = u(m.id, "u_shadow_map");
    m.camera_pos = u(m.id, "u_camera_pos");
    m.fog_color = u(m.id, "u_fog_color");
    m.fog = u(m.id, "u_fog");
    m.point_count = u(m.id, "u_point_count");
    m.point_pos = u(m.id, "u_point_pos");
    m.point_color = u(m.id, "u_point_color");
    g.shadow_light_matrix = u(g.shadow_program, "u_light_matrix");
    g.sky_ivp = u(g.sky_program, "u_inverse_view_projection");
    g.sky_top = u(g.sky_program, "u_top");
    g.sky_horizon = u(g.sky_program, "u_horizon");
    g.sky_ground = u(g.sky_program, "u_ground");
    g.particle_vp = u(g.particle_program, "u_view_projection");
    g.particle_right = u(g.particle_program, "u_camera_right");
    g.particle_up = u(g.particle_program, "u_camera_up");
    g.particle_camera = u(g.particle_program, "u_camera_pos");
    g.particle_fog_color = u(g.particle_program, "u_fog_color");
    g.particle_fog = u(g.particle_program, "u_fog");
    g.particle_additive = u(g.particle_program, "u_additive");
    g.line_vp = u(g.line_program, "u_view_projection");

    // Unit meshes of the primitives; their instance buffers belong to the passes (see next_pass).
    for (std::size_t i = 0; i < Gpu::k_meshes; ++i) {
        // The first k_primitive_count rounds build the full meshes, the rest the coarse ones of
        // the same shapes in the same order, as batch_of expects.
        const auto shape = static_cast<PrimitiveShape>(i % k_primitive_count);
        const bool coarse = i >= k_primitive_count;
        const std::vector<MeshVertex> verts = primitive::build(shape, coarse);
        Gpu::Shape& s = g.shapes[i];
        float r = 0.0f;
        // Measured from the mesh's origin and not from the middle of its vertices, because
        // make_instance uses the part's position as the centre of the sphere.
        for (const MeshVertex& v : verts) r = std::max(r, glm::length(v.position));
        s.radius_scale = r;
        if (!coarse) {
            g.radius[i] = r; // the coarse mesh has the same corners, no farther out
            g.has_coarse[i] = primitive::has_coarse(shape);
        }
        // Indexed: corners shared by the triangles of one flat face are shaded once.
        std::vector<MeshVertex> unique;
        std::vector<std::uint16_t> indices;
        indices.reserve(verts.size());
        for (const MeshVertex& v : verts) {
            std::size_t k = 0;
            // Vertices merge only when position and normal are both exactly equal, so corners
            // where faces meet at an angle keep one normal per face and the edges stay hard. A
            // flat square given as 6 vertices becomes 4 vertices and 6 indices.
            while (k < unique.size() && !(unique[k].position == v.position && unique[k].normal == v.normal))
                ++k;
            if (k == unique.size()) unique.push_back(v);
            // The draws read the indices as GL_UNSIGNED_SHORT, so a mesh may have at most 65536
            // different vertices.
            indices.push_back(static_cast<std::uint16_t>(k));
        }
        s.index_count = static_cast<GLsizei>(indices.size());
        gl::GenBuffers(1, &s.vbo);
        gl::BindBuffer(GL_ARRAY_BUFFER, s.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unique.size() * sizeof(MeshVertex)),
                       unique.data(), GL_STATIC_DRAW);
        gl::GenBuffers(1, &s.ebo);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                       GL_STATIC_DRAW);
    }
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // A core profile refuses to draw without a bound vertex array even when no attribute is read;
    // the sky pass binds this one.
    gl::GenVertexArrays(1, &g.empty_vao);

    // Particles: a unit quad (two triangles) drawn once per particle.
    const float quad[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    gl::GenVertexArrays(1, &g.particle_vao);
    gl::GenBuffers(1, &g.particle_quad);
    gl::GenBuffers(1, &g.particle_instances);
    gl::BindVertexArray(g.particle_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.particle_quad);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.particle_instances);
    // The corner at location 0 changes per vertex, while these two change per instance, so the six
    // vertices of a particle share one centre, size and colour.
    for (GLuint a = 1; a <= 2; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(
            a, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
            reinterpret_cast<void*>(static_cast<std::uintptr_t>((a - 1) * 4 * sizeof(float))));
        gl::VertexAttribDivisor(a, 1);
    }

    gl::GenVertexArrays(1, &g.line_vao);
    gl::GenBuffers(1, &g.line_vbo);
    gl::BindVertexArray(g.line_vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.line_vbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                            reinterpret_cast<void*>(offsetof(LineVertex, color)));
    gl::BindVertexArray(0);

    // The shadow map: a depth texture compared in the shader (hardware 2x2 filtering).
    g.shadow_size = std::clamp(shadow_map_size, 256, 4096);
    gl::GenTextures(1, &g.shadow_texture);
    gl::BindTexture(GL_TEXTURE_2D, g.shadow_texture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, g.shadow_size, g.shadow_size, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the outcome of testing a reference depth against the
    // stored one instead of the depth itself, so the shader has to read this texture through a
    // shadow sampler. LEQUAL passes where the reference is no farther than the stored depth.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &g.shadow_fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, g.shadow_fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadow_texture, 0);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("shadow map framebuffer incomplete: shadows are off");
        // This does not fail init: with a size of 0 draw skips the shadow pass and everything else
        // is still drawn.
        g.shadow_size = 0;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);

    return true;
}

SceneDrawer::SceneDrawer() = default;

// Needs the GL context to be current. Without a call of init there is no gpu_ and nothing to free;
// after a failed one many names are still 0, which GL's delete calls ignore.
SceneDrawer::~SceneDrawer() {
    if (gpu_) {
        Gpu& g = *gpu_;
        for (auto& t : g.targets) g.destroy_target(t);
        for (auto& s : g.shapes) {
            gl::DeleteBuffers(1, &s.vbo);
            gl::DeleteBuffers(1, &s.ebo);
        }
        for (auto& p : g.passes) {
            gl::DeleteVertexArrays(static_cast<GLsizei>(Gpu::k_meshes), p.vao.data());
            gl::DeleteBuffers(static_cast<GLsizei>(Gpu::k_meshes), p.instances.data());
        }
        GLuint programs[] = {g.mesh.id, g.shadow_program, g.sky_program, g.particle_program, g.line_program};
        for (GLuint p : programs) {
            if (p) gl::DeleteProgram(p);
        }
        GLuint buffers[] = {g.particle_quad, g.particle_instances, g.line_vbo};
        gl::DeleteBuffers(3, buffers);
        GLuint vaos[] = {g.empty_vao, g.particle_vao, g.line_vao};
        gl::DeleteVertexArrays(3, vaos);
        if (g.shadow_fbo) gl::DeleteFramebuffers(1, &g.shadow_fbo);
        if (g.shadow_texture) gl::DeleteTextures(1, &g.shadow_texture);
    }
}

// [SECTION] Drawing

Mat4 SceneDrawer::shadow_matrix(Vec3 view_pos, Vec3 view_forward, Vec3 light_dir, float distance,
                                int map_size) {
    // A light without a direction is taken to shine straight down, so that lookAt gets a usable
    // target.
    const Vec3 l = math::safe_normalize(light_dir) == Vec3(0.0f) ? Vec3(0.0f, -1.0f, 0.0f)
                                                                 : math::safe_normalize(light_dir);
    // Only the horizontal heading counts. Looking straight up or down leaves a zero vector, and
    // the square is then centred on the viewer.
    Vec3 flat = math::safe_normalize(Vec3(view_forward.x, 0.0f, view_forward.z));
    // Centre the square a little ahead of the viewer, where most of what it sees lies.
    const Vec3 focus = view_pos + flat * (distance * 0.5f);
    // lookAt breaks down when `up` is parallel to the view direction, so a nearly vertical light
    // takes the forward axis instead.
    const Vec3 up = std::abs(l.y) > 0.99f ? math::k_forward : math::k_up;
    // Much deeper than it is wide, so that tall or distant things towards the light still cast
    // into the square: a distance of 50 gives 50 * 4 + 200 = 400, half of it on each side of the
    // focus.
    const float depth = distance * 4.0f + 200.0f;
    // The eye stays at the origin, so this matrix changes with the light's direction only and not
    // when the viewer moves.
    Mat4 view = glm::lookAt(Vec3(0.0f), l, up); // light space, translation snapped below
    Vec4 f = view * Vec4(focus, 1.0f);
    // World size of one shadow texel: a distance of 50 and a 2048 map give 100 / 2048 = 0.0488.
    // Rounding the centre down to whole texels, here from x = 1.0 to 20 * 0.0488 = 0.977, makes
    // the map move in whole texels, so shadow edges do not shimmer while the viewer walks.
    const float texel = 2.0f * distance / static_cast<float>(std::max(map_size, 1));
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    // Light space looks along negative z, so the depth range is centred on -f.z. With f.z = -30
    // and a depth of 400 it runs from -170 to 230; a negative near plane is fine for an
    // orthographic box.
    const Mat4 proj = glm::ortho(f.x - distance, f.x + distance, f.y - distance, f.y + distance,
                                 -f.z - depth * 0.5f, -f.z + depth * 0.5f);
    return proj * view;
}
namespace {
/// Bounding sphere of a part and its instance data; false for a part that shows nothing.
bool make_instance(const MeshRenderer& m, const std::array<float, k_primitive_count>& radius, Instance& inst,
                   Vec3& centre, float& r) {
    if (m.color.w <= 0.0f) return false;
    const Mat4 w = m.part_matrix();
    centre = Vec3(w[3]);
    // The longest axis decides, so a stretched part still fits its sphere: scale (4, 1, 1) and a
    // unit radius of 0.5 give 2. This holds while the part's axes stand at right angles to each
    // other.
    const float s = std::max({glm::length(Vec3(w[0])), glm::length(Vec3(w[1])), glm::length(Vec3(w[2]))});
    r = s * radius[static_cast<std::size_t>(m.shape)];
    std::copy(glm::value_ptr(w), glm::value_ptr(w) + 16, inst.model);
    set_color(inst.color, m.color);
    inst.pattern[0] = static_cast<float>(m.pattern);
    // The floors keep zero or negative pattern scales from reaching the shader.
    inst.pattern[1] = std::max(m.pattern_scale.x, 0.05f);
    inst.pattern[2] = std::max(m.pattern_scale.y, 0.01f);
    inst.pattern[3] = 0.0f;
    set_color(inst.pattern_color, m.pattern_color);
    return true;
}

unsigned layer_bit(const MeshRenderer& m) {
    // The mask keeps the shift below 32, beyond which it would be undefined; layer 33 therefore
    // shares bit 1 with layer 1.
    return 1u << (static_cast<unsigned>(m.game_object().layer()) & 31u);
}
} // namespace

// Builds the limits that collect tests parts against. The planes come from planes_from, while
// position, reach, layers and pixel limits come from the camera, which lets the shadow pass
// combine the light's box with the main camera's detail. view_height_px is the height of the
// camera's own viewport.
SceneDrawer::CullView SceneDrawer::cull_view(const Camera& camera, const Mat4& planes_from,
                                             int view_height_px) {
    CullView v;
    const Planes p = frustum_planes(planes_from);
    std::copy(p.begin(), p.end(), v.planes.begin());
    v.eye = camera.transform().position();
    // 0 stands for no limit in detail() and collect, so a negative draw distance also means
    // unlimited.
    v.max_distance = std::max(camera.draw_distance, 0.0f);
    v.mask = static_cast<unsigned>(camera.culling_mask);
    const float h = static_cast<float>(std::max(view_height_px, 1));
    // Seen diameter in pixels: 2r * h / (view height in metres at that distance), so a part
    // spans `px` pixels at radius px * (half view height in metres) / h.
    auto limit = [&](float px, float& min_radius, float& per_metre) {
        // An orthographic view shows a part at the same size at any distance, so it gets a fixed
        // radius; a perspective view gets a radius per metre. With 2 pixels, a 60 degree view and
        // 1080 pixels that is 2 * 0.577 / 1080 = 0.00107, so at 100 m parts with a radius under
        // 0.107 fall below the limit. A limit of 0 pixels rejects nothing.
        px = std::max(px, 0.0f);
        if (camera.orthographic) {
            min_radius = px * std::max(camera.orthographic_size, 0.0f) / h;
        } else {
            per_metre = px * std::tan(camera.field_of_view * 0.5f * math::k_deg_to_rad) / h;
        }
    };
    limit(camera.min_part_pixels, v.lod_min_radius, v.lod_radius_per_metre);
    limit(camera.coarse_part_pixels, v.coarse_min_radius, v.coarse_radius_per_metre);
    return v;
}

// Gives -1 for a part that is too far or too small, 1 for the coarse mesh and 0 for the full one.
// With the eye inside the sphere d is 0. The coarse limit has an effect only where it is larger
// than the drop limit, which is tested first.
int SceneDrawer::CullView::detail(Vec3 centre, float radius) const {
    const float d = std::max(glm::length(centre - eye) - radius, 0.0f); // to the nearest point
    if (max_distance > 0.0f && d > max_distance) return -1;
    if (radius < lod_min_radius + d * lod_radius_per_metre) return -1;
    return radius < coarse_min_radius + d * coarse_radius_per_metre ? 1 : 0;
}

// Gives -1 for a sphere behind some plane, 1 when it is inside all six and 0 when it crosses one.
// With radius 2, a plane distance of -3 ends the test with -1, a distance of 1 lowers the answer
// to 0, and 5 leaves it as it was. collect uses the 1 of a cell to skip the test for its parts.
int SceneDrawer::in_frustum(const CullView& v, Vec3 centre, float radius) {
    int inside = 1;
    for (const Vec4& p : v.planes) {
        const float s = glm::dot(Vec3(p), centre) + p.w;
        if (s < -radius) return -1;
        if (s < radius) inside = 0;
    }
    return inside;
}

// [SECTION] Static batches

void SceneDrawer::refresh_static(RenderWorld& world) {
    Gpu& g = *gpu_;
    // Compared by id and not by address, because a new world may be created where an old one was.
    if (world.id() != g.static_world) {
        g.static_world = world.id();
        // One less than the current version differs from it even at 0, where it wraps round, so
        // the next test asks for a gather. The move counts go as well, since their pointers belong
        // to the previous world.
        g.static_version = world.static_version - 1; // gather
        g.moves.clear();
    }
    bool gather = world.static_version != g.static_version;
    // The batch is gathered again when a part moved (or is gone); a part seen moving a second
    // time stays loose from then on, so an animated thing below a batch does not gather the
    // batch every frame, while a district placed once after loading stays batched.
    if (!gather) {
        // The loop does not stop at the first change, so every part that moved since the last
        // gather gets its count. The first move leaves a part batched in its new place; at the
        // second its count reaches 2 and the gather below puts it among the loose ones.
        for (const Gpu::Member& member : g.static_members) {
            const MeshRenderer* m = member.renderer.try_get();
            // Only a new pose or a destroyed renderer is noticed here. Colour, pattern, shape and
            // layer were copied when gathering, so a change to them shows only after something
            // else causes a gather, such as a new static_version.
            if (!m || m->transform().pose_version() != member.pose) {
                if (m) ++g.moves[m];
                gather = true;
            }
        }
    }
    if (!gather) {
        // Loose parts came or went: only their list changes.
        if (world.mesh_version != g.mesh_version) {
            g.mesh_version = world.mesh_version;
            g.dynamic_meshes.clear();
            for (MeshRenderer* m : world.meshes) {
                // static_set still describes the last gather, which holds because static_version
                // has not changed.
                if (!g.static_set.count(m)) g.dynamic_meshes.push_back(m);
            }
        }
        return;
    }
    stats_->static_gathered = true;
    g.static_version = world.static_version;
    g.mesh_version = world.mesh_version;
    g.static_cells.clear();
    g.static_members.clear();
    g.static_set.clear();
    g.dynamic_meshes.clear();
    g.static_part_count = 0;
    // Without batches every part is loose, and the parent search for each one is saved.
    if (world.static_batches.empty()) {
        g.dynamic_meshes.assign(world.meshes.begin(), world.meshes.end());
        return;
    }
    std::unordered_map<std::uint64_t, std::size_t> cell_of;
    for (MeshRenderer* m : world.meshes) {
        StaticBatch* batch = m->game_object().get_component_in_parent<StaticBatch>();
        // A batch found among the parents counts only if it is in the world's list, which disabled
        // ones have left; otherwise the part is loose.
        const auto b = batch ? std::find(world.static_batches.begin(), world.static_batches.end(), batch)
                             : world.static_batches.end();
        const auto moved = g.moves.find(m);
        if (b == world.static_batches.end() || (moved != g.moves.end() && moved->second >= 2)) {
            g.dynamic_meshes.push_back(m);
            continue;
        }
        g.static_members.push_back(Gpu::Member{Ref<MeshRenderer>(m), m->transform().pose_version()});
        g.static_set.insert(m);
        Gpu::StaticPart part;
        // A part that shows nothing stays a member without draw data: its moves are still watched,
        // but it is not drawn until a later gather finds it visible.
        if (!make_instance(*m, g.radius, part.instance, part.centre, part.radius)) continue;
        part.layer = layer_bit(*m);
        part.caster = m->cast_shadows;
        part.shape = static_cast<std::uint8_t>(m->shape);
        const float size = std::max(batch->cell_size, 1.0f);
        // Cells are columns split in x and z only. floor keeps the cells on both sides of zero
        // apart: with a size of 20, x = -5 falls in cell -1 and x = 5 in cell 0, where a plain
        // cast would give 0 for both.
        const auto cx = static_cast<std::int64_t>(std::floor(part.centre.x / size));
        const auto cz = static_cast<std::int64_t>(std::floor(part.centre.z / size));
        // Batch index from bit 48 up, then 24 bits each for x and z; batch 1 with cx = -1 and cz =
        // 2 gives 0x0001FFFFFF000002. Having the batch in the key keeps batches with different
        // cell sizes out of each other's cells.
        const std::uint64_t key = (static_cast<std::uint64_t>(b - world.static_batches.begin()) << 48) ^
                                  ((static_cast<std::uint64_t>(cx) & 0xFFFFFFu) << 24) ^
                                  (static_cast<std::uint64_t>(cz) & 0xFFFFFFu);
        // emplace leaves an existing entry alone and returns it, so `added` says whether the cell
        // still has to be created. The map stores indices because static_cells may move its
        // elements as it grows.
        auto [it, added] = cell_of.emplace(key, g.static_cells.size());
        if (added) g.static_cells.emplace_back();
        g.static_cells[it->second].parts.push_back(part);
        ++g.static_part_count;
    }
    for (Gpu::StaticCell& c : g.static_cells) {
        // Starts inside out so that the first part sets both corners; a cell is created together
        // with its first part, so none is empty here.
        Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const Gpu::StaticPart& p : c.parts) {
            lo = glm::min(lo, p.centre - Vec3(p.radius));
            hi = glm::max(hi, p.centre + Vec3(p.radius));
            c.largest = std::max(c.largest, p.radius);
            c.layers |= p.layer;
            c.any_caster = c.any_caster || p.caster;
        }
        // Sphere around the box that encloses the parts' spheres: a box of 6 by 8 by 0 has a
        // diagonal of 10 and so a radius of 5.
        c.centre = (lo + hi) * 0.5f;
        c.radius = glm::length(hi - lo) * 0.5f;
        // Large parts first: they hide more of what is drawn after them in the cell.
        std::stable_sort(
            c.parts.begin(), c.parts.end(),
            [](const Gpu::StaticPart& a, const Gpu::StaticPart& b) { return a.radius > b.radius; });
    }
}

// Replaces the batches with the instances this view shows and sets `count` to their number. Each
// cell is tested first and then the parts of those that remain; loose parts follow one by one. The
// time spent is added to gather_ms, so it sums over all passes of the frame.
void SceneDrawer::collect(const CullView& view, int& count) {
    const auto start = std::chrono::steady_clock::now();
    Gpu& g = *gpu_;
    for (auto& b : g.batches) b.clear();
    count = 0;
    // Static cells nearest first, so that near walls fill the depth buffer before what they
    // hide is shaded.
    auto& order = g.cell_order;
    order.clear();
    for (std::size_t i = 0; i < g.static_cells.size(); ++i) {
        const Gpu::StaticCell& c = g.static_cells[i];
        if ((c.layers & view.mask) == 0 || (view.casters_only && !c.any_caster)) continue;
        // Every part lies within the cell's sphere and is at most its largest part.
        const float near = std::max(glm::length(c.centre - view.eye) - c.radius, 0.0f);
        if (view.max_distance > 0.0f && near > view.max_distance) continue;
        if (c.largest < view.lod_min_radius + near * view.lod_radius_per_metre) continue;
        const int side = in_frustum(view, c.centre, c.radius);
        if (side < 0) continue;
        // Cell index and the inside flag share one int: cell 7 wholly inside is stored as 15,
        // which the loop below splits into 15 / 2 = 7 and 15 & 1 = 1.
        order.emplace_back(glm::length(c.centre - view.eye), static_cast<int>(i) * 2 + side);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, code] : order) {
        const Gpu::StaticCell& c = g.static_cells[static_cast<std::size_t>(code / 2)];
        const bool inside = (code & 1) != 0;
        for (const Gpu::StaticPart& p : c.parts) {
            if ((p.layer & view.mask) == 0 || (view.casters_only && !p.caster)) continue;
            const int detail = view.detail(p.centre, p.radius);
            if (detail < 0) continue;
            // A part's sphere lies inside its cell's, so a cell wholly in view spares its parts
            // the plane test. Layer, distance and size still differ from part to part and are
            // tested above.
            if (!inside && in_frustum(view, p.centre, p.radius) < 0) continue;
            g.batches[g.batch_of(p.shape, detail)].push_back(p.instance);
            ++count;
        }
    }
    // Everything else, posed this frame.
    Instance inst;
    Vec3 centre;
    float radius = 0.0f;
    for (const MeshRenderer* m : g.dynamic_meshes) {
        // The tests that need only the part's settings come before make_instance, which has to
        // work out its matrix.
        if (view.casters_only && !m->cast_shadows) continue;
        if ((layer_bit(*m) & view.mask) == 0) continue;
        if (!make_instance(*m, g.radius, inst, centre, radius)) continue;
        const int detail = view.detail(centre, radius);
        if (detail < 0 || in_frustum(view, centre, radius) < 0) continue;
        g.batches[g.batch_of(static_cast<std::uint8_t>(m->shape), detail)].push_back(inst);
        ++count;
    }
    stats_->gather_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void SceneDrawer::draw(RenderWorld& world, int fb_w, int fb_h, RenderStats& stats) {
    // Set before anything else, since refresh_static, collect and draw_camera all count through
    // this pointer. Most counters are added to, so the caller has to hand over cleared ones.
    stats_ = &stats;
    Gpu& g = *gpu_;
    std::vector<Camera*>& cameras = g.cameras;
    world.cameras_in_order(cameras);
    Camera* main = world.main_camera();
    const auto gather_start = std::chrono::steady_clock::now();
    refresh_static(world);
    stats_->gather_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gather_start).count();
    // Starts again at the first buffer set; otherwise next_pass would add new sets every frame.
    g.pass_index = 0;
    stats_->static_parts = g.static_part_count;

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // Clearing the depth buffer has no effect while depth writes are off, so they are turned on
    // ahead of the first clear.
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside in the game's left-handed axes; the z flip
    // into GL's eye space mirrors them, so front faces are clockwise on screen.
    gl::FrontFace(GL_CW);

    // Shadow map around the main camera, from the first sun.
    DirectionalLight* sun = world.directional_lights.empty() ? nullptr : world.directional_lights.front();
    // Reset every frame, because the shadow pass below may be skipped.
    g.shadows_on = false;
    if (sun && sun->shadows && main && g.shadow_size > 0) {
        g.light_matrix =
            shadow_matrix(main->transform().position(), main->transform().forward(),
                          sun->transform().forward(), std::max(sun->shadow_distance, 1.0f), g.shadow_size);
        // The sun's box, with the main camera's reach and detail: what it cannot see casts no
        // shadow it could see either.
        CullView view =
            cull_view(*main, g.light_matrix, static_cast<int>(static_cast<float>(fb_h) * main->viewport.w));
        // The mesh limits stay those of the main camera, so a part too small or too far for it is
        // left out of the shadow map as well.
        view.casters_only = true;
        collect(view, stats_->shadow_casters);
        Gpu::PassBuffers& pass = g.next_pass();
        gl::BindFramebuffer(GL_FRAMEBUFFER, g.shadow_fbo);
        gl::Viewport(0, 0, g.shadow_size, g.shadow_size);
        // The pass only needs depth, so colour writes are off until it ends.
        gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Reaches the whole map because draw_camera turns the scissor test off when it finishes; a
        // leftover scissor box would cut the clear short.
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::UseProgram(g.shadow_program);
        gl::UniformMatrix4fv(g.shadow_light_matrix, 1, GL_FALSE, glm::value_ptr(g.light_matrix));
        // Slope-scaled offset keeps lit faces from shadowing themselves (acne).
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(2.0f, 4.0f);
        // Both sides of the triangles go into the map, so a plane casts a shadow whichever side
        // faces the sun.
        gl::Disable(GL_CULL_FACE);
        for (std::size_t i = 0; i < Gpu::k_meshes; ++i) {
            auto& batch = g.batches[i];
            if (batch.empty()) continue;
            Gpu::Shape& s = g.shapes[i];
            pass.upload(i, batch);
            gl::BindVertexArray(pass.vao[i]);
            gl::DrawElementsInstanced(GL_TRIANGLES, s.index_count, GL_UNSIGNED_SHORT, nullptr,
                                      static_cast<GLsizei>(batch.size()));
            ++stats_->draw_calls;
        }
        // The camera passes count on culling, no depth offset and colour writes. Left masked, even
        // their colour clear would do nothing.
        gl::Enable(GL_CULL_FACE);
        gl::Disable(GL_POLYGON_OFFSET_FILL);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        g.shadows_on = true;
    }

    // Forget the textures of cameras that are gone.
    for (auto& t : g.targets) {
        Camera* c = t.camera.try_get();
        // A camera that is alive but disabled is missing from the list too, so its texture is
        // freed and a new one is made once it draws again.
        if (!c || std::find(cameras.begin(), cameras.end(), c) == cameras.end()) g.destroy_target(t);
    }
    // destroy_target left the dropped entries with an fbo of 0, so they can be erased in one sweep
    // without disturbing the loop above.
    g.targets.erase(
        std::remove_if(g.targets.begin(), g.targets.end(), [](const Gpu::Target& t) { return t.fbo == 0; }),
        g.targets.end());

    // With no camera nothing else would clear the window, and the UI would be drawn over an old
    // picture.
    if (cameras.empty()) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(0, 0, fb_w, fb_h);
        gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras) {
        draw_camera(world, *c, fb_w, fb_h);
        ++stats_->cameras;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Chooses the target, clears the camera's part of it, then draws parts, debug lines and particles.
// Particles come last because they blend with what is behind them and need the finished depth
// buffer. It relies on the depth and culling state and the shadow results that draw has set up,
// and hands that state back unchanged for the next camera.
void SceneDrawer::draw_camera(RenderWorld& world, Camera& camera, int fb_w, int fb_h) {
    Gpu& g = *gpu_;
    int target_w = fb_w, target_h = fb_h;
    if (camera.renders_to_texture()) {
        Gpu::Target* target = nullptr;
        for (auto& t : g.targets) {
            if (t.camera.try_get() == &camera) target = &t;
        }
        if (!target) {
            g.targets.push_back(Gpu::Target{});
            target = &g.targets.back();
            target->camera = Ref<Camera>(&camera);
        }
        // A new entry has size 0 by 0, so this covers the first use as well as a changed size.
        // Texture, depth buffer and framebuffer are rebuilt together, since their sizes have to
        // agree.
        if (target->width != camera.target_width || target->height != camera.target_height) {
            // destroy_target clears the reference too, and without it the entry would not be found
            // again next frame.
            Ref<Camera> keep = target->camera;
            g.destroy_target(*target);
            target->camera = keep;
            target->width = camera.target_width;
            target->height = camera.target_height;
            gl::GenTextures(1, &target->color);
            gl::BindTexture(GL_TEXTURE_2D, target->color);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target->width, target->height, 0, GL_RGBA,
                           GL_UNSIGNED_BYTE, nullptr);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl::GenRenderbuffers(1, &target->depth);
            gl::BindRenderbuffer(GL_RENDERBUFFER, target->depth);
            gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target->width, target->height);
            gl::GenFramebuffers(1, &target->fbo);
            gl::BindFramebuffer(GL_FRAMEBUFFER, target->fbo);
            gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->color, 0);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->depth);
            if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::warning("camera \"" + camera.name() + "\": its texture cannot be drawn into");
            }
        }
        gl::BindFramebuffer(GL_FRAMEBUFFER, target->fbo);
        // Handed over in every pass, so the camera has the new name after a rebuild.
        camera.set_texture(target->color);
        target_w = target->width;
        target_h = target->height;
    } else {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The viewport is given in fractions of the target, from the lower left: (0.5, 0, 0.5, 1) on
    // 1920 by 1080 gives x 960, width 960 and height 1080. Width and height are at least 1, which
    // keeps the aspect ratio from dividing by zero.
    const int vx = static_cast<int>(camera.viewport.x * static_cast<float>(target_w));
    const int vy = static_cast<int>(camera.viewport.y * static_cast<float>(target_h));
    const int vw = std::max(1, static_cast<int>(camera.viewport.z * static_cast<float>(target_w)));
    const int vh = std::max(1, static_cast<int>(camera.viewport.w * static_cast<float>(target_h)));
    gl::Viewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor box, so a camera covering part of the
    // target clears that part only.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(vx, vy, vw, vh);
    gl::DepthMask(GL_TRUE);
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const Mat4 vp = camera.view_projection(aspect);
    const Vec3 cam_pos = camera.transform().position();
    const Vec2 fog = camera.fog_end > camera.fog_start ? Vec2(camera.fog_start, camera.fog_end) : Vec2(0.0f);

    // A value matching none of the three branches clears nothing, and the camera then draws over
    // the existing colour and depth.
    if (camera.clear == CameraClear::Color) {
        gl::ClearColor(camera.background.x, camera.background.y, camera.background.z, camera.background.w);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clear == CameraClear::Sky) {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        // The sky neither tests nor writes depth, so every part drawn afterwards can cover it,
        // however far away it is.
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::DepthMask(GL_FALSE);
        gl::UseProgram(g.sky_program);
        gl::UniformMatrix4fv(g.sky_ivp, 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
        gl::Uniform3f(g.sky_top, camera.sky_top.x, camera.sky_top.y, camera.sky_top.z);
        gl::Uniform3f(g.sky_horizon, camera.sky_horizon.x, camera.sky_horizon.y, camera.sky_horizon.z);
        gl::Uniform3f(g.sky_ground, camera.sky_ground.x, camera.sky_ground.y, camera.sky_ground.z);
        gl::BindVertexArray(g.empty_vao);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_->draw_calls;
        gl::Enable(GL_DEPTH_TEST);
        gl::Enable(GL_CULL_FACE);
        gl::DepthMask(GL_TRUE);
    } else if (camera.clear == CameraClear::Depth) {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
    }

    // Parts.
    int drawn = 0;
    // Uses the viewport's own height, so in a small inset parts fall below the pixel limits sooner
    // than on the full screen.
    const CullView view = cull_view(camera, vp, vh);
    const Planes& view_planes = view.planes;
    collect(view, drawn);
    Gpu::PassBuffers& parts_pass = g.next_pass();
    stats_->parts_drawn += drawn;

    const MeshProgram& m = g.mesh;
    gl::UseProgram(m.id);
    gl::UniformMatrix4fv(m.view_projection, 1, GL_FALSE, glm::value_ptr(vp));
    gl::UniformMatrix4fv(m.light_matrix, 1, GL_FALSE, glm::value_ptr(g.light_matrix));
    DirectionalLight* sun = world.directional_lights.empty() ? nullptr : world.directional_lights.front();
    if (sun) {
        const Vec3 d = sun->transform().forward();
        const Vec3 c = Vec3(sun->color) * sun->intensity;
        gl::Uniform3f(m.light_dir, d.x, d.y, d.z);
        gl::Uniform3f(m.light_color, c.x, c.y, c.z);
        gl::Uniform3f(m.sky_ambient, sun->sky_ambient.x, sun->sky_ambient.y, sun->sky_ambient.z);
        gl::Uniform3f(m.ground_ambient, sun->ground_ambient.x, sun->ground_ambient.y, sun->ground_ambient.z);
        gl::Uniform1f(m.shadow_strength, std::clamp(sun->shadow_strength, 0.0f, 1.0f));
    } else {
        // No sun: soft light from above so that the scene still reads.
        gl::Uniform3f(m.light_dir, 0.0f, -1.0f, 0.0f);
        gl::Uniform3f(m.light_color, 0.4f, 0.4f, 0.4f);
        gl::Uniform3f(m.sky_ambient, 0.7f, 0.7f, 0.7f);
        gl::Uniform3f(m.ground_ambient, 0.45f, 0.45f, 0.45f);
        gl::Uniform1f(m.shadow_strength, 0.0f);
    }
    gl::Uniform1i(m.shadows, g.shadows_on ? 1 : 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, g.shadow_texture);
    gl::Uniform1i(m.shadow_map, 0);
    gl::Uniform3f(m.camera_pos, cam_pos.x, cam_pos.y, cam_pos.z);
    // Fog takes the colour of the sky's horizon, so distant parts fade into the sky behind them.
    gl::Uniform3f(m.fog_color, camera.sky_horizon.x, camera.sky_horizon.y, camera.sky_horizon.z);
    gl::Uniform2f(m.fog, fog.x, fog.y);
    {
        // The nearest lights that are on.
        auto& lights = g.nearby_lights;
        lights.clear();
        for (PointLight* p : world.point_lights) {
            if (((static_cast<unsigned>(camera.culling_mask) >> p->game_object().layer()) & 1u) == 0)
                continue;
            const Vec3 d = p->transform().position() - cam_pos;
            // The squared distance sorts in the same order and saves a square root per light.
            lights.emplace_back(glm::dot(d, d), p);
        }
        std::sort(lights.begin(), lights.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // Eight is also the size of the arrays below (8 * 4 = 32 and 8 * 3 = 24 floats) and of the
        // upload, so these numbers and the shader's arrays have to change together. Entries past n
        // stay zero.
        const int n = std::min<int>(8, static_cast<int>(lights.size()));
        float pos[32] = {}, col[24] = {};
        for (int i = 0; i < n; ++i) {
            const PointLight* p = lights[static_cast<std::size_t>(i)].second;
            const Vec3 at = p->transform().position();
            pos[i * 4 + 0] = at.x;
            pos[i * 4 + 1] = at.y;
            pos[i * 4 + 2] = at.z;
            // Kept above zero so that the shader does not receive an empty range.
            pos[i * 4 + 3] = std::max(p->range, 0.01f);
            col[i * 3 + 0] = p->color.x * p->intensity;
            col[i * 3 + 1] = p->color.y * p->intensity;
            col[i * 3 + 2] = p->color.z * p->intensity;
        }
        gl::Uniform1i(m.point_count, n);
        gl::Uniform4fv(m.point_pos, 8, pos);
        gl::Uniform3fv(m.point_color, 8, col);
    }
    for (std::size_t i = 0; i < Gpu::k_meshes; ++i) {
        auto& batch = g.batches[i];
        if (batch.empty()) continue;
        Gpu::Shape& s = g.shapes[i];
        parts_pass.upload(i, batch);
        gl::BindVertexArray(parts_pass.vao[i]);
        // Planes are seen from both sides (a flat road from below is rare, but a banner is not).
        if (static_cast<PrimitiveShape>(i % k_primitive_count) == PrimitiveShape::Plane)
            gl::Disable(GL_CULL_FACE);
        gl::DrawElementsInstanced(GL_TRIANGLES, s.index_count, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(batch.size()));
        gl::Enable(GL_CULL_FACE);
        ++stats_->draw_calls;
    }

    // Debug lines, on screen cameras only.
    const auto& lines = DebugDraw::lines();
    if (!camera.renders_to_texture() && !lines.empty()) {
        g.line_vertices.clear();
        for (const auto& l : lines) {
            g.line_vertices.push_back(
                LineVertex{{l.from.x, l.from.y, l.from.z}, {l.color.x, l.color.y, l.color.z, l.color.w}});
            g.line_vertices.push_back(
                LineVertex{{l.to.x, l.to.y, l.to.z}, {l.color.x, l.color.y, l.color.z, l.color.w}});
        }
        // The depth test is still on, so parts in front hide the lines.
        gl::UseProgram(g.line_program);
        gl::UniformMatrix4fv(g.line_vp, 1, GL_FALSE, glm::value_ptr(vp));
        gl::BindVertexArray(g.line_vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.line_vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.line_vertices.size() * sizeof(LineVertex)),
                       g.line_vertices.data(), GL_STREAM_DRAW);
        gl::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(g.line_vertices.size()));
        ++stats_->draw_calls;
    }

    // Particles: covering ones far to near, then glowing ones (order does not matter for those).
    g.alpha_particles.clear();
    g.additive_particles.clear();
    const Vec3 cam_fwd = camera.transform().forward();
    auto& sorted = g.sorted_particles;
    sorted.clear();
    for (const ParticleSystem* ps : world.particles) {
        if (((static_cast<unsigned>(camera.culling_mask) >> ps->game_object().layer()) & 1u) == 0) continue;
        for (const Particle& p : ps->particles()) {
            // The size doubles as the radius of the sphere tested against the view.
            const float size = ps->size_of(p);
            if (!sphere_visible(view_planes, p.position, size)) continue;
            ParticleInstance inst{{p.position.x, p.position.y, p.position.z, size}, {}};
            set_color(inst.color, ps->color_of(p));
            if (ps->additive) {
                g.additive_particles.push_back(inst);
            } else {
                // Sorted by depth along the view direction and not by distance, which suits quads
                // that all share the camera's right and up axes.
                sorted.emplace_back(glm::dot(p.position - cam_pos, cam_fwd), inst);
            }
        }
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The sort key is dropped here because the buffer must hold tightly packed ParticleInstances.
    for (const auto& s : sorted) g.alpha_particles.push_back(s.second);
    stats_->particles += static_cast<int>(g.alpha_particles.size() + g.additive_particles.size());
    if (!g.alpha_particles.empty() || !g.additive_particles.empty()) {
        gl::UseProgram(g.particle_program);
        gl::UniformMatrix4fv(g.particle_vp, 1, GL_FALSE, glm::value_ptr(vp));
        const Vec3 r = camera.transform().right(), up = camera.transform().up();
        gl::Uniform3f(g.particle_right, r.x, r.y, r.z);
        gl::Uniform3f(g.particle_up, up.x, up.y, up.z);
        gl::Uniform3f(g.particle_camera, cam_pos.x, cam_pos.y, cam_pos.z);
        gl::Uniform3f(g.particle_fog_color, camera.sky_horizon.x, camera.sky_horizon.y, camera.sky_horizon.z);
        gl::Uniform2f(g.particle_fog, fog.x, fog.y);
        gl::BindVertexArray(g.particle_vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.particle_instances);
        gl::Enable(GL_BLEND);
        // Depth is still tested, so parts hide particles, but it is not written, so particles do
        // not cut holes into one another.
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_CULL_FACE);
        for (int pass = 0; pass < 2; ++pass) {
            auto& list = pass == 0 ? g.alpha_particles : g.additive_particles;
            if (list.empty()) continue;
            if (pass == 0) {
                // The alpha channel gathers coverage separately: 0.5 drawn over 0.5 gives 0.5 +
                // 0.5 * 0.5 = 0.75, which matters for a camera whose picture is shown elsewhere.
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                // Adds the colour weighted by its alpha and leaves the target's alpha as it is.
                gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            }
            gl::Uniform1i(g.particle_additive, pass);
            // Both lists go through the same buffer. BufferData gives it new storage, so the draw
            // already issued for the first list keeps its data.
            gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleInstance)),
                           list.data(), GL_STREAM_DRAW);
            gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
            ++stats_->draw_calls;
        }
        gl::Enable(GL_CULL_FACE);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindVertexArray(0);
}
