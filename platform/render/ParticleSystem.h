// Fire, smoke, dust, explosions and muzzle flashes: particles emitted at a rate and in bursts,
// moving with a start speed, gravity and drag, growing and changing colour over their life.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <cstdint>
#include <vector>

struct ParticleBurst {
    float time = 0.0f; ///< seconds into each cycle
    int count = 10;
    static void describe(StructFields<ParticleBurst>& f) {
        MH_FIELDS(f, time);
        f.field("count", &ParticleBurst::count, field_range::k_non_negative);
    }
};

struct Particle {
    Vec3 position{0.0f}; ///< world, metres
    Vec3 velocity{0.0f}; ///< metres per second
    float age = 0.0f;    ///< seconds
    float lifetime = 1.0f;
    float spin = 0.0f; ///< initial random 0..1, for variety in drawing
};

class ParticleSystem : public Behaviour<ParticleSystem> {
  public:
    bool play_on_awake = true; ///< starts whenever the object becomes active
    bool looping = true;
    float duration = 5.0f; ///< seconds of one emission cycle
    float rate = 10.0f;    ///< particles per second while playing
    std::vector<ParticleBurst> bursts;
    float lifetime = 1.5f;            ///< seconds
    float lifetime_spread = 0.3f;     ///< fraction of random variation
    float start_speed = 2.0f;         ///< metres per second
    float speed_spread = 0.3f;        ///< fraction of random variation
    Vec3 direction{0.0f, 1.0f, 0.0f}; ///< local emission axis
    float spread_angle = 20.0f;       ///< half angle of the emission cone, degrees
    float shape_radius = 0.2f;        ///< particles start inside this sphere, metres
    float gravity = 0.0f;             ///< multiple of the world's gravity (negative rises)
    float drag = 0.0f;                ///< fraction of speed lost per second
    float start_size = 0.5f;          ///< metres
    float end_size = 1.0f;
    Color start_color{1.0f, 0.8f, 0.3f, 1.0f};
    Color end_color{0.3f, 0.3f, 0.3f, 0.0f};
    bool additive = false; ///< glowing (fire, flashes) instead of covering (smoke, dust)
    int max_particles = 400;
    /// The most particles one system may keep alive.
    static constexpr int k_max_particles = 100000;

    void play();
    /// Stops emitting; particles already out live on.
    void stop();
    /// Stops and removes every particle.
    void clear();
    /// Takes the room for the whole budget now (a copy made ahead of need), so that its first
    /// emission in play takes no memory.
    void reserve_room();
    void emit(int count);
    bool is_playing() const { return playing_; }
    /// Emitting or still showing particles.
    bool is_alive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Advances the simulation by `dt` seconds (called each frame with scaled time).
    void simulate(float dt);
    /// Size and colour of a particle at its age.
    float size_of(const Particle& p) const;
    Color color_of(const Particle& p) const;

    static void describe(Describe<ParticleSystem>& d) {
        MH_FIELDS(d, play_on_awake, looping, duration, rate, bursts, lifetime, lifetime_spread, start_speed,
                  speed_spread, direction, spread_angle, shape_radius, gravity, drag, start_size, end_size,
                  start_color, end_color, additive);
        d.field("max_particles", &ParticleSystem::max_particles, field_range::between(0, k_max_particles));
        d.method("Play", &ParticleSystem::play);
        d.method("Stop", &ParticleSystem::stop);
        d.method("Clear", &ParticleSystem::clear);
        d.method("Emit", &ParticleSystem::emit);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
    void update() override;

  private:
    float random01();
    void emit_one();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycle_time_ = 0.0f;
    float emit_carry_ = 0.0f;
    std::uint64_t rng_ = 0;
};
