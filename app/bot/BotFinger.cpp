/*
 * Turns the bot's decisions into input: buttons, axes and pointer events go through VirtualInput,
 * while a tap by name goes straight to the object's Tappable. Two lists remember which buttons are
 * down, so a repeated call sends nothing new. A press stays down until release_pressed() runs, so
 * that call has to follow each frame's presses.
 */
#include "app/bot/BotFinger.h"

#include "app/bot/BotLookup.h"

#include "platform/ads/FullScreenAdOverlay.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Tappable.h"
#include "platform/input/PointerLook.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"

#include <algorithm>

namespace {
constexpr int k_finger_id = 7; // a finger of its own, apart from the mouse and real touches
}

bool BotFinger::tap(Scene& scene, const std::string& name) {
    GameObject* g = BotLookup::find(scene, name);
    if (!g || !g->active_in_hierarchy()) return false;
    // The first Tappable on the object decides; if it refuses the tap, no later component is
    // asked.
    for (const auto& c : g->components()) {
        if (auto* t = dynamic_cast<Tappable*>(c.get())) return t->tap();
    }
    return false;
}

bool BotFinger::ad_up() {
    return FullScreenAdOverlay::current().has_value();
}

bool BotFinger::close_ad() {
    const std::optional<FullScreenAdOverlay::View> ad = FullScreenAdOverlay::current();
    if (!ad || !ad->closable()) return false;
    // A finger goes down and up on the corner button, as on a phone.
    const ScreenRect corner = FullScreenAdOverlay::corner_button(Screen::size());
    // One event serves for both halves of the tap, so the Up carries the same finger and position
    // as the Down.
    PointerEvent e;
    e.id = k_finger_id;
    e.position = corner.center();
    e.kind = PointerEvent::Kind::Down;
    VirtualInput::push_pointer(e);
    e.kind = PointerEvent::Kind::Up;
    VirtualInput::push_pointer(e);
    return true;
}

void BotFinger::hold(const std::string& button, bool held) {
    const auto it = std::find(held_.begin(), held_.end(), button);
    if (held && it == held_.end()) {
        held_.push_back(button);
        VirtualInput::set_button(button, true);
    } else if (!held && it != held_.end()) {
        held_.erase(it);
        VirtualInput::set_button(button, false);
    }
}

void BotFinger::press(const std::string& button) {
    if (std::find(pressed_.begin(), pressed_.end(), button) != pressed_.end()) return;
    pressed_.push_back(button);
    VirtualInput::set_button(button, true);
}

void BotFinger::stick(float horizontal, float vertical) {
    VirtualInput::set_axis("Horizontal", std::clamp(horizontal, -1.0f, 1.0f));
    VirtualInput::set_axis("Vertical", std::clamp(vertical, -1.0f, 1.0f));
}

void BotFinger::release_pressed() {
    for (const std::string& b : pressed_) {
        // A button that is also held stays down: after hold("Sprint", true) and press("Sprint"),
        // only the press ends here.
        if (std::find(held_.begin(), held_.end(), b) == held_.end()) VirtualInput::set_button(b, false);
    }
    pressed_.clear();
}

void BotFinger::release_all() {
    // A button in both lists is skipped by this call and let go by the loop below, which is why
    // held_ is cleared last.
    release_pressed();
    for (const std::string& b : held_) VirtualInput::set_button(b, false);
    held_.clear();
    stick(0.0f, 0.0f);
    // The look axes are zeroed along with the stick, so a view drag left on them doesn't go on
    // turning the camera.
    VirtualInput::set_axis(PointerLook::k_axis_x, 0.0f);
    VirtualInput::set_axis(PointerLook::k_axis_y, 0.0f);
}
