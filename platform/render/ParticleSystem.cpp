#include "platform/render/ParticleSystem.h"

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

void ParticleSystem::on_enable() {
    RenderWorld::add_to(scene().extension<RenderWorld>().particles, this);
    if (play_on_awake) play();
}

void ParticleSystem::on_disable() {
    if (RenderWorld* w = scene().find_extension<RenderWorld>()) RenderWorld::remove_from(w->particles, this);
    clear();
}

void ParticleSystem::update() {
    simulate(Time::delta_time());
}

void ParticleSystem::play() {
    if (rng_ == 0) rng_ = Random::next_u64() | 1u;
    playing_ = true;
    cycle_time_ = 0.0f;
    emit_carry_ = 0.0f;
    // Bursts at time 0 go out at once, so that a one-shot effect shows on its first frame.
    for (const ParticleBurst& b : bursts) {
        if (b.time <= 0.0f) emit(b.count);
    }
}

void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::clear() {
    playing_ = false;
    particles_.clear();
}

float ParticleSystem::random01() {
    // xorshift64*: each system has its own stream so particles do not disturb the game's seed.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::emit(int count) {
    if (rng_ == 0) rng_ = Random::next_u64() | 1u;
    // A burst larger than the room left stops at the cap rather than trying every particle.
    const int room = std::max(0, max_particles) - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) emit_one();
}

void ParticleSystem::reserve_room() {
    if (particles_.capacity() == 0)
        particles_.reserve(static_cast<std::size_t>(std::clamp(max_particles, 0, 4096)));
}

void ParticleSystem::emit_one() {
    if (static_cast<int>(particles_.size()) >= std::max(0, max_particles)) return;
    // Room for the whole budget at the first particle: a pooled effect that plays again reuses it.
    reserve_room();
    const Transform& t = transform();
    Particle p;
    // A random point inside the start sphere.
    Vec3 offset;
    do {
        offset = Vec3(random01(), random01(), random01()) * 2.0f - 1.0f;
    } while (glm::dot(offset, offset) > 1.0f);
    p.position = t.transform_point(Vec3(0.0f)) + offset * shape_radius;
    // A random direction inside the cone around the emission axis.
    const Vec3 axis = math::safe_normalize(t.transform_direction(direction));
    const Vec3 a = axis == Vec3(0.0f) ? math::k_up : axis;
    const Vec3 side = math::safe_normalize(glm::cross(a, std::abs(a.y) < 0.9f ? math::k_up : math::k_right));
    const Vec3 side2 = glm::cross(a, side);
    const float cos_max = std::cos(std::clamp(spread_angle, 0.0f, 180.0f) * math::k_deg_to_rad);
    const float cos_t = 1.0f - random01() * (1.0f - cos_max);
    const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    const float phi = random01() * 6.2831853f;
    const Vec3 dir = a * cos_t + (side * std::cos(phi) + side2 * std::sin(phi)) * sin_t;
    const float speed = start_speed * (1.0f + speed_spread * (random01() * 2.0f - 1.0f));
    p.velocity = dir * speed;
    p.lifetime = std::max(0.01f, lifetime * (1.0f + lifetime_spread * (random01() * 2.0f - 1.0f)));
    p.spin = random01();
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move what is out.
    const Vec3 g(0.0f, -9.81f * gravity, 0.0f);
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;

    // Emit for this frame, cycle by cycle so that a long frame still sees every burst.
    float remaining = dt;
    const float cycle = std::max(duration, 1e-3f);
    while (remaining > 0.0f && playing_) {
        const float step = std::min(remaining, cycle - cycle_time_);
        const float from = cycle_time_, to = cycle_time_ + step;
        for (const ParticleBurst& b : bursts) {
            if (b.time > from && b.time <= to) emit(b.count);
        }
        emit_carry_ += rate * step;
        const int n = static_cast<int>(emit_carry_);
        emit_carry_ -= static_cast<float>(n);
        emit(n);
        cycle_time_ = to;
        remaining -= step;
        if (cycle_time_ >= cycle - 1e-6f) {
            if (looping) {
                cycle_time_ = 0.0f;
                for (const ParticleBurst& b : bursts) {
                    if (b.time <= 0.0f) emit(b.count);
                }
            } else {
                playing_ = false;
            }
        }
    }
}

float ParticleSystem::size_of(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return start_size + (end_size - start_size) * t;
}

Color ParticleSystem::color_of(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return start_color + (end_color - start_color) * t;
}
