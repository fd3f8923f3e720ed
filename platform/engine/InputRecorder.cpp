/*
 * Turns a running session into JSON lines that InputReplay can load. open() must come first, as it
 * writes the header; frame durations, events, actions and window changes then follow, each stamped
 * with the current frame count. They all pass through write(), which drops lines before opening
 * and after finish().
 */
#include "platform/engine/InputRecorder.h"

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/SdlEventCodec.h"

bool InputRecorder::open(const std::string& path, const Header& header, const InputSystem* input,
                         std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    input_ = input;
    // With 0 here, every frame of nonzero duration gets its own "dt" line.
    frame_time_ = header.value("frame_time", 0.0f);
    nlohmann::json first = header;
    first["recording"] = "monsterhero input";
    first["version"] = 1;
    write(std::move(first));
    // Flushing now lets the result show whether the header could be written.
    out_.flush();
    return static_cast<bool>(out_);
}

void InputRecorder::write(nlohmann::json line) {
    if (!out_.is_open() || finished_) return;
    out_ << line.dump() << '\n';
}

void InputRecorder::begin_frame(float real_dt) {
    // With a frame time of 0.02, a 0.02 frame writes nothing and a 0.035 one writes a line; the
    // replay falls back to the header's value.
    if (real_dt != frame_time_) write({{"frame", Time::frame_count()}, {"dt", real_dt}});
}

void InputRecorder::event(const SDL_Event& e) {
    nlohmann::json j;
    // Events the codec does not convert are left out.
    if (SdlEventCodec::to_json(e, j)) write({{"frame", Time::frame_count()}, {"event", std::move(j)}});
}

void InputRecorder::action(const ScriptRunner::Action& a) {
    write({{"frame", Time::frame_count()}, {"action", a.verb}, {"args", a.args}, {"line", a.line}});
}

void InputRecorder::end_frame() {
    // The input pass set this frame's window metrics before it handled the frame's events; the
    // replay puts them back at the same point.
    const Vec2 size = Screen::size();
    const Vec2 ratio = input_ ? input_->pixel_ratio() : Vec2(1.0f);
    const float now[4] = {size.x, size.y, ratio.x, ratio.y};
    // window_ starts at -1, which no real size matches, so the first frame writes its metrics.
    if (!std::equal(now, now + 4, window_)) {
        std::copy(now, now + 4, window_);
        write({{"frame", Time::frame_count()}, {"window", {now[0], now[1], now[2], now[3]}}});
    }
    out_.flush();
}

void InputRecorder::finish(std::int64_t frames) {
    // Must precede setting finished_, or write() would drop the line.
    write({{"end", frames}});
    finished_ = true;
    out_.close();
}
