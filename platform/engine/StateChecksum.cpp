/*
 * Folds the state of a scene into one 64-bit number, and writes such state out as text for
 * comparing two runs. of() walks the scene once and feeds clock, random words, statics, objects
 * and their components into a Hasher, which carries its running value from call to call.
 * describe() makes a similar walk but appends readable lines instead. Both depend on the order in
 * which scene, registry and components hand out their entries, so runs can be compared only if
 * that order is the same in each.
 */
#include "platform/engine/StateChecksum.h"

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {
// FNV-1a: simple, and the same on every platform. Numbers go in by their exact bits, so a
// difference in the last bit of a float shows.
class Hasher {
  public:
    // Each byte is mixed into the running value and then spread by the multiplication, which wraps
    // modulo 2^64 by the rules for unsigned numbers. The result depends on order: the same bytes
    // fed in another sequence give another number.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ull;
        }
    }
    void text(std::string_view s) {
        // Widened to 64 bits so that a build with a 32-bit size_t also puts in eight bytes.
        const std::uint64_t n = s.size();
        bytes(&n, sizeof n); // the length keeps "ab"+"c" apart from "a"+"bc"
        bytes(s.data(), s.size());
    }
    // Takes the raw bytes of the object, padding included, so pass plain scalars and split structs
    // into members as vec() and quat() do. Values that compare equal can still hash apart: 0.0f
    // and -0.0f differ in their sign bit.
    template <class T> void value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void vec(Vec3 v) {
        value(v.x);
        value(v.y);
        value(v.z);
    }
    void quat(Quat q) {
        value(q.x);
        value(q.y);
        value(q.z);
        value(q.w);
    }
    /// A JSON value by its structure and exact numbers, without printing it.
    void json(const nlohmann::json& j) {
        // The type goes in first, so that the integer 1 and the float 1.0 give different numbers.
        const auto type = static_cast<std::uint8_t>(j.type());
        value(type);
        switch (j.type()) {
        case nlohmann::json::value_t::object:
            for (auto it = j.begin(); it != j.end(); ++it) {
                text(it.key());
                json(it.value());
            }
            break;
        case nlohmann::json::value_t::array:
            // The count marks where an array ends. Without it [[1],2] and [[1,2]] would both feed
            // two array marks, then 1, then 2.
            value(static_cast<std::uint64_t>(j.size()));
            for (const auto& x : j) json(x);
            break;
        case nlohmann::json::value_t::string:
            text(j.get_ref<const std::string&>());
            break;
        case nlohmann::json::value_t::boolean:
            value(j.get<bool>());
            break;
        case nlohmann::json::value_t::number_integer:
            value(j.get<std::int64_t>());
            break;
        case nlohmann::json::value_t::number_unsigned:
            value(j.get<std::uint64_t>());
            break;
        case nlohmann::json::value_t::number_float:
            value(j.get<double>());
            break;
        // A null ends up here: its type byte has already gone in and there is nothing more to add.
        default:
            break;
        }
    }
    std::uint64_t result() const { return h_; }

  private:
    // The FNV-1a start value. Starting from zero, leading zero bytes would leave the hash at zero
    // and go unnoticed.
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void hash_animator(Hasher& h, const Animator& a) {
    for (int layer = 0; layer < a.layer_count(); ++layer) {
        const AnimatorStateInfo now = a.get_current_state_info(layer);
        h.text(now.full_path());
        h.value(now.normalized_time);
        h.value(a.is_in_transition(layer));
        const AnimatorStateInfo next = a.get_next_state_info(layer);
        h.text(next.full_path());
        h.value(next.normalized_time);
        h.value(a.get_layer_weight(layer));
    }
    // Without a controller there are no parameters to read, and the layers alone go in.
    if (const AnimatorController* c = a.controller_data()) {
        for (const AnimatorParameter& p : c->parameters) {
            h.text(p.name);
            switch (p.type) {
            case ParameterType::Float:
                h.value(a.get_float(p.name));
                break;
            case ParameterType::Int:
                h.value(a.get_integer(p.name));
                break;
            case ParameterType::Bool:
                h.value(a.get_bool(p.name));
                break;
            case ParameterType::Trigger:
                h.value(a.get_trigger(p.name));
                break;
            }
        }
    }
}
/// True for an object that carries, or sits under one that carries, a type registered as
/// outside the checksum (display-only widgets).
bool outside_checksum(const GameObject& g) {
    // Starts at the object itself and climbs to the root, so one marked component takes its whole
    // subtree out of the checksum.
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        for (const auto& c : t->game_object().components())
            if (c->type_info().outside_checksum) return true;
    }
    return false;
}
} // namespace

// Any change to what goes in here, or to its order, changes the result, so numbers recorded before
// such a change no longer match.
std::uint64_t StateChecksum::of(const Scene& scene) {
    Hasher h;
    h.text(scene.name());
    h.value(Time::time());
    h.value(Time::time_scale());
    for (std::uint64_t word : Random::state()) h.value(word);
    for (const StaticRegistry::Entry& e : StaticRegistry::entries()) {
        if (!e.checksummed) continue;
        h.text(e.name);
        h.json(e.get());
    }
    for (const auto& g : scene.objects()) {
        // An object marked for destruction drops out at once, even while it still sits in the
        // list.
        if (!g || g->is_destroying() || outside_checksum(*g)) continue;
        h.text(g->path());
        h.value(g->active_self());
        h.text(g->tag());
        h.value(g->layer());
        h.vec(g->transform().position());
        h.quat(g->transform().rotation());
        h.vec(g->transform().local_scale());
        for (const auto& c : g->components()) {
            if (c->is_destroying()) continue;
            h.text(c->type_name());
            h.value(c->enabled());
            for (const FieldInfo& f : c->type_info().fields) {
                // The write function turns the field into JSON; a field without one is left out
                // together with its name.
                if (!f.write) continue;
                h.text(f.name);
                h.json(f.write(*c));
            }
            // Velocities and animator progress are read through the component's own methods, in
            // addition to its fields. Another type with running state outside its fields needs a
            // branch here, or two runs could part in it unseen.
            if (const auto* body = dynamic_cast<const Rigidbody*>(c.get())) {
                h.vec(body->velocity());
                h.vec(body->angular_velocity());
            } else if (const auto* animator = dynamic_cast<const Animator*>(c.get())) {
                hash_animator(h, *animator);
            } else if (const auto* agent = dynamic_cast<const NavMeshAgent*>(c.get())) {
                h.vec(agent->velocity());
            }
        }
    }
    return h.result();
}

std::string StateChecksum::hex(std::uint64_t value) {
    // Sixteen digits and the closing zero. Leading zeros are kept, so 255 becomes 00000000000000ff
    // and each result has the same width.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

namespace {
void put_vec(std::string& out, Vec3 v) {
    char buf[96];
    // %a prints the exact binary value in hexadecimal, with no decimal rounding, so two floats
    // that differ in the last bit print differently.
    std::snprintf(buf, sizeof buf, " %a %a %a", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    out += buf;
}
} // namespace

std::string StateChecksum::describe(const Scene& scene) {
    std::string out;
    char buf[160];
    std::snprintf(buf, sizeof buf, "time %a scale %a\n", Time::time(),
                  static_cast<double>(Time::time_scale()));
    out += buf;
    for (std::uint64_t word : Random::state()) out += "random " + hex(word) + "\n";
    for (const StaticRegistry::Entry& e : StaticRegistry::entries())
        out += "static " + e.name + " " + e.get().dump() + "\n";
    for (const auto& g : scene.objects()) {
        if (!g || g->is_destroying()) continue;
        out += g->path() + (g->active_self() ? " on" : " off");
        put_vec(out, g->transform().position());
        const Quat q = g->transform().rotation();
        std::snprintf(buf, sizeof buf, " q %a %a %a %a", static_cast<double>(q.x), static_cast<double>(q.y),
                      static_cast<double>(q.z), static_cast<double>(q.w));
        out += buf;
        out += "\n";
        for (const auto& c : g->components()) {
            if (c->is_destroying()) continue;
            out += "  " + c->type_name();
            // Field values are printed by the JSON library in decimal, unlike the hexadecimal
            // poses and velocities.
            for (const FieldInfo& f : c->type_info().fields) {
                if (f.write) out += " " + f.name + "=" + f.write(*c).dump();
            }
            if (const auto* body = dynamic_cast<const Rigidbody*>(c.get())) {
                put_vec(out, body->velocity());
                put_vec(out, body->angular_velocity());
            } else if (const auto* agent = dynamic_cast<const NavMeshAgent*>(c.get())) {
                put_vec(out, agent->velocity());
            }
            out += "\n";
        }
    }
    return out;
}
