/*
 * Lays out the canvases as a flat list of nodes, then uses that list to route pointers, move the
 * button focus and draw. Nodes are stored parents first and canvases in sort order, so drawing
 * walks the list forwards and hit testing walks it backwards to find the topmost widget. Input and
 * drawing see the rectangles of the last layout, so layout has to run before them. A press
 * captures its target, and later moves and the release of that pointer go there without a new hit
 * test.
 */
#include "platform/ui/UiScene.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerLook.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/ScrollView.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace {
bool has_handler(const GameObject& g) {
    for (const auto& c : g.components()) {
        if (c->is_active_and_enabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    }
    return false;
}

// Calls every active handler on the object, each guarded on its own. The size is read again on
// each pass, so handlers appended meanwhile are called too.
template <class F> void deliver(GameObject& target, const char* hook, F&& call) {
    // By index: a handler may add components to its object.
    for (std::size_t i = 0; i < target.components().size(); ++i) {
        Component& c = *target.components()[i];
        if (!c.is_active_and_enabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(&c)) Scene::guarded(c, hook, [&] { call(*h); });
    }
}
} // namespace

void UiScene::add_canvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UiScene::remove_canvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

const std::vector<UiNode>& UiScene::layout(Vec2 screen) {
    nodes_.clear();
    // Canvases by sort order; equal orders keep the order they were enabled in. An insertion
    // sort: a handful of canvases, mostly in order already, and no allocation per frame.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sort_order > canvases_[j]->sort_order; --j) {
            std::swap(canvases_[j - 1], canvases_[j]);
        }
    }
    for (Canvas* canvas : canvases_) {
        GameObject& root = canvas->game_object();
        if (!canvas->is_active_and_enabled()) continue;
        // A canvas inside another canvas is laid out as part of that one.
        const Transform* parent = root.transform().parent();
        if (parent && parent->game_object().get_component_in_parent<Canvas>()) continue;
        const float scale = canvas->scale_for(screen);
        // The root rectangle is the whole screen in canvas units: 1920 x 1080 at scale 1.5 is 1280
        // x 720.
        lay_out(root, Vec2(0.0f), screen / scale, scale, screen, UiNode{}.clip, false);
    }
    return nodes_;
}

// Adds the object and then its children, depth first. An inactive object drops its whole subtree,
// and the rectangles there keep their previous layout.
void UiScene::lay_out(GameObject& object, Vec2 parent_min, Vec2 parent_size, float scale, Vec2 screen,
                      const ScreenRect& clip, bool clipped) {
    if (!object.active_in_hierarchy()) return;
    Vec2 min = parent_min, size = parent_size;
    UiRect* rect = object.get_component<UiRect>();
    // A canvas fills the rectangle it is given, whatever its own UiRect says; an object without a
    // UiRect passes its parent's rectangle on to its children.
    if (rect && !object.get_component<Canvas>()) rect->place(parent_min, parent_size, min, size);
    // Canvas units (y up, from the bottom) to drawable pixels (y down, from the top).
    const Vec2 a(min.x * scale, screen.y - (min.y + size.y) * scale);
    // At scale 1.5 on a screen 1080 high, a widget at y 100 with height 40 spans pixels 870 to
    // 930.
    const Vec2 b((min.x + size.x) * scale, screen.y - min.y * scale);
    UiNode node{&object, ScreenRect{glm::min(a, b), glm::max(a, b)}, scale, false, clip, clipped};
    for (const auto& c : object.components()) {
        if (!c->is_active_and_enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycast_target) node.blocks = true;
        if (dynamic_cast<PointerHandler*>(c.get())) node.blocks = true;
    }
    if (rect) rect->set_layout(node.rect, scale);
    nodes_.push_back(node);
    // A scroll view shows its children only inside its own rectangle.
    ScreenRect child_clip = clip;
    bool child_clipped = clipped;
    if (const ScrollView* sv = object.get_component<ScrollView>(); sv && sv->is_active_and_enabled()) {
        // Intersected with the inherited clip, so nested scroll views show what lies inside both.
        // Without overlap max falls below min, which draw skips and contains() rejects.
        child_clip = ScreenRect{glm::max(clip.min, node.rect.min), glm::min(clip.max, node.rect.max)};
        child_clipped = true;
    }
    for (Transform* child : object.transform().children()) {
        lay_out(child->game_object(), min, size, scale, screen, child_clip, child_clipped);
    }
}

// The topmost blocking node under the point decides: its nearest ancestor with a handler, itself
// included, is the target. If there is none the result is null, and widgets further down are not
// tried, so a plain panel shields what it covers.
GameObject* UiScene::hit(Vec2 point) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->blocks || !it->rect.contains(point) || (it->clipped && !it->clip.contains(point))) continue;
        for (Transform* t = &it->object->transform(); t; t = t->parent()) {
            GameObject& g = t->game_object();
            if (has_handler(g)) return &g;
            // Checked after the handler test, so a canvas object can itself be the target, but
            // nothing above it.
            if (g.get_component<Canvas>()) break;
        }
        return nullptr;
    }
    return nullptr;
}

void UiScene::handle_pointer(const PointerEvent& e) {
    auto capture =
        std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == e.id; });
    switch (e.kind) {
    case PointerEvent::Kind::Down: {
        show_focus_ = false;
        if (capture != captures_.end()) {
            // A press without a release before it: let the old target go first.
            const Ref<GameObject> old = capture->target;
            captures_.erase(capture);
            PointerEvent up = e;
            up.kind = PointerEvent::Kind::Up;
            up.position = Vec2(-1e9f); // off every widget: a cancel, not a tap
            if (GameObject* g = old.try_get())
                deliver(*g, "on_pointer_up", [&](PointerHandler& h) { h.on_pointer_up(up); });
        }
        GameObject* target = hit(e.position);
        // A press on anything that catches pointers (a button, the stick, a panel) belongs to
        // the UI: dragging it on does not also turn the camera.
        const bool on_widget = target || std::any_of(nodes_.begin(), nodes_.end(), [&](const UiNode& n) {
                                   return n.blocks && n.rect.contains(e.position);
                               });
        // Set before the early return, so a press on empty space records false for this pointer as
        // well.
        PointerLook::set_on_widget(e.id, on_widget);
        if (!target) return;
        captures_.push_back(Capture{e.id, Ref<GameObject>(target)});
        deliver(*target, "on_pointer_down", [&](PointerHandler& h) { h.on_pointer_down(e); });
        return;
    }
    case PointerEvent::Kind::Move:
        if (capture == captures_.end()) return;
        if (GameObject* target = capture->target.try_get()) {
            deliver(*target, "on_pointer_drag", [&](PointerHandler& h) { h.on_pointer_drag(e); });
        }
        return;
    case PointerEvent::Kind::Up: {
        if (capture == captures_.end()) return;
        const Ref<GameObject> target = capture->target;
        // Removed before the handlers run, so the pointer is already free if one of them feeds new
        // events in.
        captures_.erase(capture);
        if (GameObject* g = target.try_get()) {
            deliver(*g, "on_pointer_up", [&](PointerHandler& h) { h.on_pointer_up(e); });
        }
        return;
    }
    }
}

// Collects pointers into nodes_, valid until the next layout; their order there is also the Next
// and Previous order. A button counts when a hit at its centre resolves to it, so one whose centre
// is scrolled out of view is left out.
void UiScene::focus_candidates(std::vector<const UiNode*>& out) const {
    out.clear();
    for (const UiNode& n : nodes_) {
        const Button* b = n.object->get_component<Button>();
        if (!b || !b->interactable || !b->is_active_and_enabled()) continue;
        // Only buttons a tap could reach: not those under a dialog.
        if (hit(n.rect.center()) == n.object) out.push_back(&n);
    }
}

// Candidates are rebuilt on every command, as the layout may have changed since the last one.
// Submit taps only a focus that is visible and still reachable.
void UiScene::navigate(NavCommand command) {
    focus_candidates(candidates_);
    if (candidates_.empty()) return;
    Button* current = focus_.try_get();
    auto at = std::find_if(candidates_.begin(), candidates_.end(),
                           [&](const UiNode* n) { return current && n->object == &current->game_object(); });
    if (command == NavCommand::Submit) {
        if (show_focus_ && at != candidates_.end()) current->tap();
        return;
    }
    const bool was_shown = show_focus_;
    show_focus_ = true;
    // A focus that was hidden by a press reappears where it was; if its button is no longer a
    // candidate, the first candidate takes over.
    if (at == candidates_.end() || !was_shown) {
        if (at == candidates_.end())
            focus_ = Ref<Button>(candidates_.front()->object->get_component<Button>());
        return; // the first press shows where the focus is
    }
    const std::size_t i = static_cast<std::size_t>(at - candidates_.begin());
    const std::size_t count = candidates_.size();
    const UiNode* next = nullptr;
    if (command == NavCommand::Next) next = candidates_[(i + 1) % count];
    // Adding count first keeps the unsigned index from wrapping below zero: from 0 of 3 it gives
    // 2.
    if (command == NavCommand::Previous) next = candidates_[(i + count - 1) % count];
    if (!next) {
        // Directions are in pixels with y down, so Up is negative.
        const Vec2 dir = command == NavCommand::Up     ? Vec2(0.0f, -1.0f)
                         : command == NavCommand::Down ? Vec2(0.0f, 1.0f)
                         : command == NavCommand::Left ? Vec2(-1.0f, 0.0f)
                                                       : Vec2(1.0f, 0.0f);
        const Vec2 from = (*at)->rect.center();
        float best = 0.0f;
        for (const UiNode* n : candidates_) {
            const Vec2 d = n->rect.center() - from;
            const float along = glm::dot(d, dir);
            // Buttons level with the current one or behind it are no choice; with none ahead the
            // focus stays, as directions do not wrap around.
            if (n == *at || along <= 1.0f) continue;
            // Prefer what lies straight ahead over what is nearer but off to the side.
            const float score = along + 2.0f * std::fabs(d.x * dir.y - d.y * dir.x);
            if (!next || score < best) next = n, best = score;
        }
    }
    if (next) focus_ = Ref<Button>(next->object->get_component<Button>());
}

Button* UiScene::focused() const {
    return show_focus_ ? focus_.try_get() : nullptr;
}

void UiScene::draw(ImDrawList& dl) const {
    for (const UiNode& n : nodes_) {
        const Button* button = n.object->get_component<Button>();
        // A button's tint reaches the graphics on its own object, not those on its children.
        UiDrawContext ctx{&dl, n.rect, n.scale,
                          button && button->is_active_and_enabled() ? button->tint() : Color(1.0f)};
        if (n.clipped) {
            // Skipped before the push, so that every PushClipRect keeps its matching pop.
            if (n.clip.max.x <= n.clip.min.x || n.clip.max.y <= n.clip.min.y) continue;
            dl.PushClipRect(ImVec2(n.clip.min.x, n.clip.min.y), ImVec2(n.clip.max.x, n.clip.max.y), true);
        }
        for (const auto& c : n.object->components()) {
            if (!c->is_active_and_enabled()) continue;
            if (const auto* g = dynamic_cast<const Graphic*>(c.get())) g->draw(ctx);
        }
        if (n.clipped) dl.PopClipRect();
    }
    // Drawn last and unclipped, so the focus frame lies over every widget.
    if (const Button* f = focused()) {
        // An inactive object keeps its old rectangle, so without this check the frame would stay
        // on screen after its button is hidden.
        if (const UiRect* r = f->get_component<UiRect>(); r && f->game_object().active_in_hierarchy()) {
            const ScreenRect& s = r->screen_rect();
            const float w = std::max(2.0f, 3.0f * r->canvas_scale());
            dl.AddRect(ImVec2(s.min.x - w, s.min.y - w), ImVec2(s.max.x + w, s.max.y + w),
                       IM_COL32(255, 214, 64, 255), 0.0f, 0, w);
        }
    }
}
