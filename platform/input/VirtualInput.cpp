/*
 * Keeps the current input state in file-scope variables that producers write and game code reads
 * through static calls. Buttons, keys, the back key and the primary pointer go through set_edge(),
 * which merges the sources and stamps a press or release with the frame from input_frame(). The
 * edge queries compare that stamp with Time::frame_count(), so edges expire by themselves when the
 * frame advances. Axes and pointer events carry no stamp: an axis keeps its value until it is set
 * again, and events stay queued until removed.
 */
#include "platform/input/VirtualInput.h"

#include "platform/core/Time.h"
#include "platform/input/PointerLook.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <unordered_map>

namespace {
// A tap within one frame leaves holders at 0 with both stamps equal to that frame, so the down and
// up queries are both true while held() is false. A stamp of -1 means no edge.
struct Edge {
    std::uint8_t holders = 0; // one bit per InputSource
    std::int64_t down_frame = -1;
    std::int64_t up_frame = -1;
    bool held() const { return holders != 0; }
};
struct Axis {
    std::array<float, static_cast<std::size_t>(InputSource::Count)> values{};
};
// The is_transparent tag, together with std::equal_to<>, lets find() take a string_view without
// building a std::string for each query.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V> using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

NameMap<Axis> axes_;
NameMap<Edge> buttons_;
NameMap<Edge> keys_;
Edge back_;
bool pad_cancel_is_back_ = true;
Edge pointer_;
Vec2 pointer_position_{0.0f, 0.0f};
std::vector<PointerEvent> events_;
// Indexed by NavCommand, with one -1 for each command. A command added without its own -1 here
// would start at 0 and read as pressed in frame 0.
std::array<std::int64_t, static_cast<std::size_t>(NavCommand::Count)> nav_frames_{-1, -1, -1, -1, -1, -1, -1};
std::int64_t ended_frame_ = -1;

void set_edge(Edge& e, bool held, InputSource source) {
    const bool was = e.held();
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(source));
    e.holders =
        held ? static_cast<std::uint8_t>(e.holders | bit) : static_cast<std::uint8_t>(e.holders & ~bit);
    // Only a change of the combined state is an edge. With Keyboard (bit 2) and Touch (bit 16)
    // both holding, holders is 18; releasing the keyboard leaves 16, so no release is stamped.
    if (e.held() == was) return;
    (held ? e.down_frame : e.up_frame) = VirtualInput::input_frame();
}

template <class M> auto* find_in(M& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char cast is needed because std::tolower is undefined for negative char values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

// Input set during frame N counts for frame N: Time::frame_count() is already N during step 1,
// because the engine counts the frame before polling input. Input set after frame N ended
// (a test or tool between frames) counts for frame N + 1.
std::int64_t VirtualInput::input_frame() {
    const std::int64_t now = Time::frame_count();
    // After mark_frame_end() in frame 7 this gives 8. Once the counter reaches 8 the marker no
    // longer matches and it still gives 8, so a press made in between is seen in frame 8.
    return ended_frame_ == now ? now + 1 : now;
}

void VirtualInput::mark_frame_end() {
    ended_frame_ = Time::frame_count();
}

float VirtualInput::axis(std::string_view name) {
    const Axis* a = find_in(axes_, name);
    if (!a) return 0.0f;
    float sum = 0.0f;
    for (float v : a->values) sum += v;
    // Opposite sources cancel out: keyboard 1 and gamepad -0.25 give 0.75, while 1 and 0.5 are cut
    // to 1.
    return std::clamp(sum, -1.0f, 1.0f);
}

void VirtualInput::set_axis(std::string_view name, float value, InputSource source) {
    Axis* a = find_in(axes_, name);
    if (!a) a = &axes_[std::string(name)];
    a->values[static_cast<std::size_t>(source)] = std::clamp(value, -1.0f, 1.0f);
}

bool VirtualInput::button(std::string_view name) {
    const Edge* b = find_in(buttons_, name);
    return b && b->held();
}

bool VirtualInput::button_down(std::string_view name) {
    const Edge* b = find_in(buttons_, name);
    return b && b->down_frame == Time::frame_count();
}

bool VirtualInput::button_up(std::string_view name) {
    const Edge* b = find_in(buttons_, name);
    return b && b->up_frame == Time::frame_count();
}

void VirtualInput::set_button(std::string_view name, bool held, InputSource source) {
    Edge* b = find_in(buttons_, name);
    if (!b) {
        // Releasing a name that was never pressed adds no entry and stamps no edge.
        if (!held) return;
        b = &buttons_[std::string(name)];
    }
    set_edge(*b, held, source);
}

// Stamps both edges in one frame, unless another source already holds the key: then the combined
// state never changes and neither edge appears.
void VirtualInput::press_back() {
    set_edge(back_, true, InputSource::Script);
    set_edge(back_, false, InputSource::Script);
}

void VirtualInput::set_back(bool held, InputSource source) {
    set_edge(back_, held, source);
}
bool VirtualInput::back_pressed() {
    return back_.down_frame == Time::frame_count();
}
bool VirtualInput::back_released() {
    return back_.up_frame == Time::frame_count();
}
void VirtualInput::set_pad_cancel_is_back(bool is_back) {
    pad_cancel_is_back_ = is_back;
}
bool VirtualInput::pad_cancel_is_back() {
    return pad_cancel_is_back_;
}
// Clears only stamps of the current frame and leaves the holders alone, so a key still held gives
// its release edge in a later frame.
void VirtualInput::consume_back() {
    if (back_.down_frame == Time::frame_count()) back_.down_frame = -1;
    if (back_.up_frame == Time::frame_count()) back_.up_frame = -1;
}

void VirtualInput::set_key(std::string_view name, bool held) {
    const std::string key_name = lower(name);
    Edge* k = find_in(keys_, key_name);
    if (!k) k = &keys_[key_name];
    set_edge(*k, held, InputSource::Keyboard);
}

bool VirtualInput::key(std::string_view name) {
    const Edge* k = find_in(keys_, lower(name));
    return k && k->held();
}

bool VirtualInput::key_down(std::string_view name) {
    const Edge* k = find_in(keys_, lower(name));
    return k && k->down_frame == Time::frame_count();
}

bool VirtualInput::key_up(std::string_view name) {
    const Edge* k = find_in(keys_, lower(name));
    return k && k->up_frame == Time::frame_count();
}

bool VirtualInput::pointer_held() {
    return pointer_.held();
}
bool VirtualInput::pointer_down() {
    return pointer_.down_frame == Time::frame_count();
}
bool VirtualInput::pointer_up() {
    return pointer_.up_frame == Time::frame_count();
}
Vec2 VirtualInput::pointer_position() {
    return pointer_position_;
}

void VirtualInput::push_pointer(const PointerEvent& event) {
    events_.push_back(event);
    // Other pointers only join the queue; they never touch the shared position or the pointer
    // button.
    if (!event.primary) return;
    pointer_position_ = event.position;
    // The mouse and the first finger hold the primary button as different sources.
    const InputSource source = event.id == 0 ? InputSource::Mouse : InputSource::Touch;
    if (event.kind == PointerEvent::Kind::Down) set_edge(pointer_, true, source);
    if (event.kind == PointerEvent::Kind::Up) set_edge(pointer_, false, source);
}

const std::vector<PointerEvent>& VirtualInput::pointer_events() {
    return events_;
}
void VirtualInput::clear_pointer_events() {
    events_.clear();
}

// The count is capped at the queue length, so asking for 5 with 3 queued removes 3.
void VirtualInput::drop_oldest_pointer_events(std::size_t count) {
    events_.erase(events_.begin(),
                  events_.begin() + static_cast<std::ptrdiff_t>(std::min(count, events_.size())));
}

void VirtualInput::press_nav(NavCommand command) {
    nav_frames_[static_cast<std::size_t>(command)] = input_frame();
}

bool VirtualInput::nav_pressed(NavCommand command) {
    return nav_frames_[static_cast<std::size_t>(command)] == Time::frame_count();
}

void VirtualInput::consume_nav() {
    for (std::int64_t& f : nav_frames_) {
        // A command given between frames carries the next frame's stamp and survives this.
        if (f == Time::frame_count()) f = -1;
    }
}

// Holders are dropped without stamping releases, so a button still held down reads as up and its
// later release gives no edge.
void VirtualInput::reset() {
    axes_.clear();
    buttons_.clear();
    keys_.clear();
    back_ = {};
    pad_cancel_is_back_ = true;
    pointer_ = {};
    pointer_position_ = {0.0f, 0.0f};
    events_.clear();
    nav_frames_.fill(-1);
    ended_frame_ = -1;
    PointerLook::reset();
}
