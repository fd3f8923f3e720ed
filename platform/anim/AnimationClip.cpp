// Reading clips from JSON and sampling their curves.
#include "platform/anim/AnimationClip.h"

#include "platform/core/JsonNumber.h"
#include "platform/core/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Writes the place and the reason into `error` and returns false, so that a reader can fail in one
// statement with `return fail(...)`. The functions that return a pointer call it for the text
// alone and then return null themselves.
bool fail(std::string& error, const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
}

// Wants exactly `n` numbers: a longer array is refused, not cut short. On a bad element the
// earlier ones are already written to `out`, so callers must drop the target when this returns
// false.
bool read_vec(const nlohmann::json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!json_number::to_float(j[i], out[i])) return false;
    }
    return true;
}

// Reads a key's required "time" in seconds and checks it against `length`, so the clip's length
// has to be known before any key is read.
bool read_time(const nlohmann::json& key, float length, const std::string& where, std::string& error,
               float& out) {
    auto t = key.find("time");
    if (t == key.end() || !json_number::to_float(*t, out))
        return fail(error, where, "needs a numeric \"time\"");
    // The small slack lets a last key through when rounding put it just past the end: with length
    // 1, a time of 1.00005 passes and is stored unchanged, while 1.001 is refused.
    if (out < 0.0f || out > length + 1e-4f) {
        return fail(error, where,
                    "time " + std::to_string(out) + " lies outside the clip (0.." + std::to_string(length) +
                        ")");
    }
    return true;
}

// Appends the root curve to the clip and sorts it. After a failure the clip may hold some of the
// keys; from_json then discards the whole clip.
bool read_root(const nlohmann::json& j, AnimationClip& clip, const std::string& where, std::string& error) {
    if (!j.is_array()) return fail(error, where, "expected a list of keys");
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const nlohmann::json& k = j[i];
        if (!k.is_object()) return fail(error, at, "expected a key object");
        RootKey key;
        if (!read_time(k, clip.length, at, error, key.time)) return false;
        // Passing the address of `x` makes read_vec fill x, y and z as three consecutive floats. A
        // key without "position" means zero displacement, not the value of the key before it.
        if (auto p = k.find("position"); p != k.end() && !read_vec(*p, &key.displacement.x, 3)) {
            return fail(error, at + ".position", "expected 3 numbers");
        }
        // A missing heading means 0 degrees. A key with heading 90 followed by one without a
        // heading therefore turns back to 0 between them.
        if (auto h = k.find("heading"); h != k.end()) {
            if (!json_number::to_float(*h, key.heading))
                return fail(error, at + ".heading", "expected finite degrees");
        }
        clip.root.push_back(key);
    }
    // key_before needs keys in time order. The stable sort keeps keys of equal time in file order,
    // which makes a jump possible: with two keys at 0.5, sampling approaches the first and takes
    // the second from 0.5 onwards.
    std::stable_sort(clip.root.begin(), clip.root.end(),
                     [](const RootKey& a, const RootKey& b) { return a.time < b.time; });
    return true;
}

// Event times are fractions of the clip, not seconds like the key times, so they are checked
// against 0..1 and not against the length.
bool read_events(const nlohmann::json& j, AnimationClip& clip, const std::string& where, std::string& error) {
    if (!j.is_array()) return fail(error, where, "expected a list of events");
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const nlohmann::json& e = j[i];
        if (!e.is_object()) return fail(error, at, "expected an event object");
        AnimationEvent ev;
        auto t = e.find("time");
        if (t == e.end() || !json_number::to_float(*t, ev.time))
            return fail(error, at, "needs a numeric normalised \"time\"");
        if (ev.time < 0.0f || ev.time > 1.0f) return fail(error, at, "normalised time must lie in 0..1");
        auto m = e.find("method");
        // The type test must come before get<std::string>(), which throws on a value that is not a
        // string.
        if (m == e.end() || !m->is_string() || m->get<std::string>().empty()) {
            return fail(error, at, "needs a \"method\" name");
        }
        ev.method = m->get<std::string>();
        // Counts the argument fields found. They all write the same `ev.arg`, so without the check
        // below a second one would silently replace the first. With none, `arg` keeps its default.
        int args = 0;
        if (auto f = e.find("float"); f != e.end()) {
            float value = 0.0f;
            if (!json_number::to_float(*f, value))
                return fail(error, at + ".float", "expected a finite number");
            ev.arg = value;
            ++args;
        }
        if (auto n = e.find("int"); n != e.end()) {
            int value = 0;
            // The test for an integer comes first so that a number written with a fraction, even
            // 2.0, is refused and not converted.
            if (!n->is_number_integer() || !json_number::to_int(*n, value))
                return fail(error, at + ".int", "expected " + json_number::int_range_text<int>());
            ev.arg = value;
            ++args;
        }
        if (auto s = e.find("string"); s != e.end()) {
            if (!s->is_string()) return fail(error, at + ".string", "expected a string");
            ev.arg = s->get<std::string>();
            ++args;
        }
        if (args > 1) return fail(error, at, "an event takes at most one argument");
        // Catches misspelt optional fields: "flaot" would otherwise leave the event without its
        // argument and no error.
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k != "time" && k != "method" && k != "float" && k != "int" && k != "string") {
                return fail(error, at + "." + k, "unknown field");
            }
        }
        clip.events.push_back(std::move(ev));
    }
    // Events at the same time keep the order they have in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return true;
}

// Builds the track locally and adds it to the clip only once both lists have been read. Either
// list may be absent, which leaves that vector empty.
bool read_track(const std::string& joint, const nlohmann::json& j, AnimationClip& clip,
                const std::string& where, std::string& error) {
    if (!j.is_object()) return fail(error, where, "expected {\"rotations\": [...], \"positions\": [...]}");
    JointTrack track;
    track.joint = joint;
    if (auto r = j.find("rotations"); r != j.end()) {
        if (!r->is_array()) return fail(error, where + ".rotations", "expected a list of keys");
        for (std::size_t i = 0; i < r->size(); ++i) {
            const std::string at = where + ".rotations[" + std::to_string(i) + "]";
            const nlohmann::json& k = (*r)[i];
            if (!k.is_object()) return fail(error, at, "expected a key object");
            RotationKey key;
            if (!read_time(k, clip.length, at, error, key.time)) return false;
            float v[4];
            // When a key has both forms, "euler" wins and "quat" is not looked at.
            if (auto e = k.find("euler"); e != k.end()) {
                if (!read_vec(*e, v, 3)) return fail(error, at + ".euler", "expected 3 numbers (degrees)");
                key.value = math::euler(Vec3(v[0], v[1], v[2]));
            } else if (auto q = k.find("quat"); q != k.end()) {
                if (!read_vec(*q, v, 4)) return fail(error, at + ".quat", "expected [x, y, z, w]");
                // The file puts w last but the constructor takes it first: [0, 0, 0, 1] becomes
                // Quat(1, 0, 0, 0), the identity.
                const Quat raw(v[3], v[0], v[1], v[2]);
                const float len = glm::length(raw);
                // Sampling relies on unit quaternions, so the value is scaled to length 1: [0, 0,
                // 0, 2] has length 2 and becomes the identity. A length near zero has no direction
                // to keep and would make the division blow up.
                if (len < 1e-6f) return fail(error, at + ".quat", "a zero quaternion is no rotation");
                key.value = raw / len;
            } else {
                return fail(error, at, "needs \"euler\" (degrees) or \"quat\" ([x, y, z, w])");
            }
            track.rotations.push_back(key);
        }
    }
    if (auto p = j.find("positions"); p != j.end()) {
        if (!p->is_array()) return fail(error, where + ".positions", "expected a list of keys");
        for (std::size_t i = 0; i < p->size(); ++i) {
            const std::string at = where + ".positions[" + std::to_string(i) + "]";
            const nlohmann::json& k = (*p)[i];
            if (!k.is_object()) return fail(error, at, "expected a key object");
            PositionKey key;
            if (!read_time(k, clip.length, at, error, key.time)) return false;
            auto v = k.find("value");
            if (v == k.end() || !read_vec(*v, &key.value.x, 3))
                return fail(error, at + ".value", "expected 3 numbers");
            track.positions.push_back(key);
        }
    }
    auto by_time = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(track.rotations.begin(), track.rotations.end(), by_time);
    std::stable_sort(track.positions.begin(), track.positions.end(), by_time);
    clip.tracks.push_back(std::move(track));
    return true;
}

/// Index of the last key at or before `t` (0 when `t` precedes all keys).
template <class K> std::size_t key_before(const std::vector<K>& keys, float t) {
    // upper_bound finds the first key after `t`, and one step back is the key wanted. With keys at
    // 0, 0.5 and 1, both t = 0.5 and t = 0.7 give index 1. The keys must be sorted and not empty;
    // callers test for empty first.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

// How far `t` lies from `a` to `b`, 0..1: keys at 1 and 3 with t = 1.5 give 0.25. Keys at the same
// time give 1, which selects `b` and avoids dividing by zero.
template <class K> float key_fraction(const K& a, const K& b, float t) {
    const float span = b.time - a.time;
    return span > 0.0f ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::load_asset(const std::filesystem::path& path,
                                                         std::string& error) {
    nlohmann::json j;
    std::string why;
    if (!JsonReader::read_file(path, j, why)) {
        error = path.string() + ": " + why;
        return nullptr;
    }
    auto clip = from_json(j, path.string(), error);
    // A clip whose file gives no name, or an empty one, is called after the file without its
    // extension: "walk.json" becomes "walk".
    if (clip && clip->name.empty()) clip->name = path.stem().string();
    return clip;
}

// Stops at the first error and returns null, so a partly filled clip never reaches the caller.
std::shared_ptr<AnimationClip> AnimationClip::from_json(const nlohmann::json& j, const std::string& where,
                                                        std::string& error) {
    if (!j.is_object()) {
        fail(error, where, "expected a clip object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "name" && k != "length" && k != "loop" && k != "root_motion" && k != "events" &&
            k != "pose") {
            fail(error, where + "." + k, "unknown field");
            return nullptr;
        }
    }
    if (auto n = j.find("name"); n != j.end()) {
        if (!n->is_string()) {
            fail(error, where + ".name", "expected a string");
            return nullptr;
        }
        clip->name = n->get<std::string>();
    }
    // Must be read before "root_motion" and "pose", whose key times are checked against it.
    auto len = j.find("length");
    // An hour bounds what a clip can be; a length of 1e30 s would never end nor fire its events.
    if (len == j.end() || !json_number::to_float(*len, clip->length) || !(clip->length > 0.0f) ||
        clip->length > AnimationClip::k_max_length) {
        fail(error, where + ".length", "a clip needs a length in seconds above 0 and up to 3600");
        return nullptr;
    }
    if (auto l = j.find("loop"); l != j.end()) {
        if (!l->is_boolean()) {
            fail(error, where + ".loop", "expected a bool");
            return nullptr;
        }
        clip->loop = l->get<bool>();
    }
    if (auto r = j.find("root_motion");
        r != j.end() && !read_root(*r, *clip, where + ".root_motion", error)) {
        return nullptr;
    }
    if (auto e = j.find("events"); e != j.end() && !read_events(*e, *clip, where + ".events", error))
        return nullptr;
    if (auto p = j.find("pose"); p != j.end()) {
        if (!p->is_object()) {
            fail(error, where + ".pose", "expected {\"joint\": {\"rotations\": [...]}}");
            return nullptr;
        }
        // The JSON object iterates in key order, so tracks are sorted by joint name whatever order
        // the file uses.
        for (auto it = p->begin(); it != p->end(); ++it) {
            if (!read_track(it.key(), it.value(), *clip, where + ".pose." + it.key(), error)) return nullptr;
        }
    }
    return clip;
}

RootSample AnimationClip::root_at(float seconds) const {
    if (root.empty()) return {};
    const std::size_t i = key_before(root, seconds);
    // Holds the end values: past the last key there is nothing to blend towards, and before the
    // first key key_before still returns 0, so the time test returns that key unblended.
    if (i + 1 >= root.size() || seconds <= root[i].time) return {root[i].displacement, root[i].heading};
    const float f = key_fraction(root[i], root[i + 1], seconds);
    return {math::lerp(root[i].displacement, root[i + 1].displacement, f),
            math::lerp(root[i].heading, root[i + 1].heading, f)};
}

RootSample AnimationClip::root_accumulated(float t, bool looping) const {
    if (root.empty()) return {};
    if (!looping) return root_at(std::clamp(t, 0.0f, 1.0f) * length);
    // With a curve from 0 to 2 metres, t = 2.25 gives loops = 2 and a part of 0.5, in all 4.5
    // metres. At exactly t = 1 the part is back at the start, and the sum equals the end value, so
    // the motion has no jump at the seam.
    const float loops = std::floor(t);
    const RootSample whole = root_at(length);
    const RootSample start = root_at(0.0f);
    const RootSample part = root_at((t - loops) * length);
    // Each completed loop adds the clip's whole motion (end minus start).
    return {(whole.displacement - start.displacement) * loops + part.displacement,
            (whole.heading - start.heading) * loops + part.heading};
}

Quat AnimationClip::sample_rotation(const std::vector<RotationKey>& keys, float seconds) {
    if (keys.empty()) return math::identity();
    const std::size_t i = key_before(keys, seconds);
    if (i + 1 >= keys.size() || seconds <= keys[i].time) return keys[i].value;
    const float f = key_fraction(keys[i], keys[i + 1], seconds);
    Quat b = keys[i + 1].value;
    float d = glm::dot(keys[i].value, b);
    // `b` and `-b` are the same rotation, but blending towards the one with a negative dot would
    // go the long way round. Flipping both also lets the closeness test below work on a positive
    // `d`.
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // Keys less than 15 degrees apart: a normalised lerp is within 0.02 degrees of the arc and
    // much cheaper; wider gaps (hand-keyed poses) get the true arc.
    if (d > 0.9914f) return glm::normalize(keys[i].value * (1.0f - f) + b * f);
    return glm::slerp(keys[i].value, b, f);
}

// An empty list gives zero, which cannot be told from a real key at the origin; a caller that
// wants the rest position has to check for missing keys itself.
Vec3 AnimationClip::sample_position(const std::vector<PositionKey>& keys, float seconds) {
    if (keys.empty()) return Vec3(0.0f);
    const std::size_t i = key_before(keys, seconds);
    if (i + 1 >= keys.size() || seconds <= keys[i].time) return keys[i].value;
    return math::lerp(keys[i].value, keys[i + 1].value, key_fraction(keys[i], keys[i + 1], seconds));
}
