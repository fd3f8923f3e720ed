#include "platform/engine/InputReplay.h"

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlEventCodec.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace {
// A recorded game does not run for more than this many frames (about 19 days at 60 frames per
// second): larger numbers are damage, not a session.
constexpr std::int64_t k_max_frames = 100'000'000;

bool frame_of(const nlohmann::json& j, std::int64_t& frame) {
    auto it = j.find("frame");
    if (it == j.end() || !it->is_number_integer()) return false;
    frame = it->get<std::int64_t>();
    return frame >= 1 && frame <= k_max_frames;
}

/// A number the reader keeps as a float: finite and within the float range (a larger one has no
/// float value at all).
bool float_number(const nlohmann::json& j) {
    return j.is_number() && std::isfinite(j.get<double>()) &&
           std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool positive_finite(const nlohmann::json& j) {
    return float_number(j) && j.get<double>() > 0.0;
}

/// The header names this game's recording format, version 1 (a header of other types is another
/// file, not an error of the reader).
bool our_header(const nlohmann::json& j) {
    auto kind = j.find("recording");
    auto version = j.find("version");
    return kind != j.end() && kind->is_string() && kind->get<std::string>() == "monsterhero input" &&
           version != j.end() && version->is_number_integer() && version->get<std::int64_t>() == 1;
}
} // namespace

bool InputReplay::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the recording";
        return false;
    }
    // A second load starts from nothing.
    *this = InputReplay();
    std::string text;
    int number = 0;
    bool ended = false;
    const auto bad = [&](const std::string& why) {
        error = path + ": line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, text)) {
        ++number;
        if (text.empty()) continue;
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return bad("not a JSON object");
        if (number == 1) {
            if (!our_header(j)) return bad("not an input recording of this game (version 1)");
            // What a replay starts from must have the form the recorder writes.
            if (j.contains("scene") && !j["scene"].is_string()) return bad("\"scene\" must be a name");
            if (j.contains("settings") && !j["settings"].is_object())
                return bad("\"settings\" must be an object");
            if (j.contains("prefs") && !j["prefs"].is_object()) return bad("\"prefs\" must be an object");
            header_ = j;
            auto ft = j.find("frame_time");
            if (ft == j.end() || !float_number(*ft) || ft->get<double>() < 0.0)
                return bad("\"frame_time\" must be a number >= 0");
            frame_time_ = ft->get<float>();
            continue;
        }
        if (ended) return bad("lines after the end of the recording");
        if (j.contains("end")) {
            if (!j["end"].is_number_integer() || j["end"].get<std::int64_t>() < 0 ||
                j["end"].get<std::int64_t>() > k_max_frames)
                return bad("\"end\" must be a frame count");
            frames_ = j["end"].get<std::int64_t>();
            ended = true;
            continue;
        }
        std::int64_t frame = 0;
        if (!frame_of(j, frame)) return bad("expected a \"frame\" number from 1");
        Frame& f = by_frame_[frame];
        if (j.contains("dt")) {
            if (!positive_finite(j["dt"])) return bad("\"dt\" must be a number > 0");
            f.dt = j["dt"].get<float>();
        } else if (j.contains("window")) {
            const nlohmann::json& w = j["window"];
            if (!w.is_array() || w.size() != 4)
                return bad("\"window\" must be [width, height, x ratio, y ratio]");
            for (std::size_t i = 0; i < 4; ++i) {
                if (!positive_finite(w[i])) return bad("\"window\" must hold numbers > 0");
                f.window[i] = w[i].get<float>();
            }
            f.has_window = true;
        } else if (j.contains("event")) {
            SDL_Event e;
            std::string why;
            if (!SdlEventCodec::from_json(j["event"], e, why)) return bad(why);
            f.events.push_back(e);
        } else if (j.contains("action")) {
            ScriptRunner::Action a;
            a.when = ScriptRunner::Action::When::Frame;
            a.at = static_cast<double>(frame);
            if (!j["action"].is_string() || !j.contains("args") || !j["args"].is_array())
                return bad("an action needs \"action\" and \"args\"");
            a.verb = j["action"].get<std::string>();
            for (const auto& arg : j["args"]) {
                if (!arg.is_string()) return bad("action arguments must be strings");
                a.args.push_back(arg.get<std::string>());
            }
            a.line = number; // errors name the recording's line
            actions_.push_back(std::move(a));
        } else {
            return bad("expected \"dt\", \"window\", \"event\", \"action\" or \"end\"");
        }
    }
    if (header_.is_null()) {
        // Nothing but blank lines is no recording either: there is no header to start from.
        number = 1;
        return bad("the recording is empty");
    }
    if (!ended) {
        // A session that ended abruptly: replay up to the last frame it recorded.
        frames_ = by_frame_.empty() ? 0 : by_frame_.rbegin()->first;
        if (!actions_.empty())
            frames_ = std::max<std::int64_t>(frames_, static_cast<std::int64_t>(actions_.back().at));
    }
    return true;
}

float InputReplay::frame_duration(std::int64_t frame) const {
    auto it = by_frame_.find(frame);
    if (it != by_frame_.end() && it->second.dt > 0.0f) return it->second.dt;
    return frame_time_;
}

std::vector<ScriptRunner::Action> InputReplay::actions() const {
    return actions_;
}

void InputReplay::feed(InputSystem& input) const {
    auto it = by_frame_.find(Time::frame_count());
    if (it == by_frame_.end()) return;
    const Frame& f = it->second;
    if (f.has_window)
        input.set_window_metrics(Vec2(f.window[0], f.window[1]), Vec2(f.window[2], f.window[3]));
    for (const SDL_Event& e : f.events) input.handle_event(e);
}
