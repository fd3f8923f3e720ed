/*
 * Turns a scene's canvases into a flat list of screen rectangles in pixels and tests that list
 * against the screen edges, the minimum control size and each other. LayoutCheck::problems picks
 * and sorts the outermost screen canvases, and collect walks each one's tree, appending to one
 * shared list. The order matters: a full-screen backdrop empties the list gathered so far,
 * including entries from canvases sorted earlier. The fonts must be ready before the walk, because
 * labels are measured by their drawn text. Nothing in the scene is changed; the canvases are laid
 * out for the size passed in.
 */
#include "platform/engine/LayoutCheck.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/Minimap.h"
#include "platform/render/ImGuiSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/WorldAnchor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
struct Element {
    const GameObject* object;
    ScreenRect rect;
    bool control;
};

std::string rect_text(const ScreenRect& r) {
    char s[96];
    std::snprintf(s, sizeof s, "(%.0f, %.0f, %.0f x %.0f)", static_cast<double>(r.min.x),
                  static_cast<double>(r.min.y), static_cast<double>(r.size().x),
                  static_cast<double>(r.size().y));
    return s;
}

// Accepts null, so callers can pass the result of get_component directly. An alpha of 0.01 or less
// counts as invisible.
bool visible(const Graphic* g) {
    return g && g->is_active_and_enabled() && g->color.w > 0.01f;
}

bool is_control(const GameObject& g) {
    return g.get_component<Button>() || g.get_component<Joystick>() || g.get_component<TouchButton>() ||
           g.get_component<Slider>();
}

// Walks the visible widgets of one canvas; `min`/`size` in canvas units, origin bottom-left.
void collect(const GameObject& g, Vec2 parent_min, Vec2 parent_size, float scale, Vec2 screen,
             std::vector<Element>& out) {
    if (!g.active_in_hierarchy()) return;
    Vec2 min = parent_min, size = parent_size;
    const UiRect* r = g.get_component<UiRect>();
    if (r && !g.get_component<Canvas>()) r->place(parent_min, parent_size, min, size);
    // Canvas units have y going up and the screen has y going down, so the top edge comes from
    // min.y + size.y. With a 720 px high screen, scale 2, min.y 10 and height 20, the rectangle
    // runs from y = 660 to y = 700.
    const ScreenRect rect{Vec2(min.x * scale, screen.y - (min.y + size.y) * scale),
                          Vec2((min.x + size.x) * scale, screen.y - min.y * scale)};
    if (r && !g.get_component<Canvas>()) {
        // A backdrop or an edge flash spans the whole screen one way: not an element. A visible
        // backdrop over the whole screen is a modal dialog's: what was drawn before it is covered.
        const bool screen_wide = rect.size().x >= screen.x - 0.5f || rect.size().y >= screen.y - 0.5f;
        const bool backdrop = rect.size().x >= screen.x - 0.5f && rect.size().y >= screen.y - 0.5f;
        // Clearing comes before this widget's own entry is added, so a backdrop that is itself a
        // control stays in the list.
        if (backdrop && (visible(g.get_component<Panel>()) || visible(g.get_component<Image>()))) out.clear();
        if (is_control(g)) {
            out.push_back({&g, rect, true});
            return; // what a control holds (its caption, its knob) is part of it
        }
        // Measured by the drawn text, not the label's box, so a short caption in a screen-wide box
        // is still checked, and by its real extent.
        if (const Label* l = g.get_component<Label>(); visible(l) && !l->text.empty()) {
            out.push_back({&g, l->text_rect(rect, scale), false});
        } else if (const Minimap* m = g.get_component<Minimap>(); m && m->is_active_and_enabled()) {
            out.push_back({&g, rect, false});
        } else if (!screen_wide) {
            const Graphic* shown = g.get_component<Panel>();
            if (!visible(shown)) shown = g.get_component<Image>();
            if (visible(shown)) out.push_back({&g, rect, false});
        }
    }
    // An object without a UiRect passes its parent's rectangle on unchanged, so plain grouping
    // objects do not disturb the layout of what they hold.
    for (const Transform* child : g.transform().children())
        collect(child->game_object(), min, size, scale, screen, out);
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    // Touching edges (and rounding) are not an overlap.
    constexpr float k_slack = 0.5f;
    return a.min.x + k_slack < b.max.x && b.min.x + k_slack < a.max.x && a.min.y + k_slack < b.max.y &&
           b.min.y + k_slack < a.max.y;
}

// Compares the two corners, each within half a pixel, so an icon laid exactly over its slot is not
// reported as an overlap.
bool same_rect(const ScreenRect& a, const ScreenRect& b) {
    return glm::length(a.min - b.min) < 0.5f && glm::length(a.max - b.max) < 0.5f;
}

// One is inside the other, or both are parts of a third element (a bar's fill and its caption).
bool related(const GameObject& a, const GameObject& b, const std::vector<Element>& all) {
    if (a.transform().is_child_of(b.transform()) || b.transform().is_child_of(a.transform())) return true;
    for (const Element& e : all) {
        const Transform& t = e.object->transform();
        if (e.object != &a && e.object != &b && a.transform().is_child_of(t) && b.transform().is_child_of(t))
            return true;
    }
    return false;
}
} // namespace

std::vector<std::string> LayoutCheck::problems(const Scene& scene, const LayoutScreen& screen, bool sizes) {
    ImGuiSetup::ensure(); // the fonts that measure the text
    // The screen canvases in drawing order (sort order, then scene order).
    std::vector<const Canvas*> canvases;
    for (const auto& o : scene.objects()) {
        const Canvas* canvas = o->get_component<Canvas>();
        if (!canvas || !canvas->is_active_and_enabled() || o->get_component<WorldAnchor>()) continue;
        // A canvas nested in another is reached by the walk from the outer one; starting from it
        // as well would list its widgets twice.
        if (const Transform* p = o->transform().parent();
            p && p->game_object().get_component_in_parent<Canvas>())
            continue;
        canvases.push_back(canvas);
    }
    // The stable sort keeps canvases of equal sort_order in scene order, which decides what a
    // backdrop covers.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    std::vector<Element> elements;
    for (const Canvas* canvas : canvases) {
        const float scale = canvas->scale_for(screen.size);
        // Dividing by the scale gives the screen's size in canvas units: 2400 x 1080 at scale 1.5
        // is 1600 x 720. collect multiplies back to pixels.
        collect(canvas->game_object(), Vec2(0.0f), screen.size / scale, scale, screen.size, elements);
    }
    std::vector<std::string> out;
    const std::string at = std::to_string(static_cast<int>(screen.size.x)) + "x" +
                           std::to_string(static_cast<int>(screen.size.y)) + ": ";
    // At 220 dpi this is 48 * 220 / 160 = 66 px. The test below allows half a pixel, so a control
    // 65.5 px high still passes.
    const float min_control = k_min_control_dp * screen.dpi / 160.0f;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& a = elements[i];
        const ScreenRect& r = a.rect;
        if (r.min.x < -0.5f || r.min.y < -0.5f || r.max.x > screen.size.x + 0.5f ||
            r.max.y > screen.size.y + 0.5f)
            out.push_back(at + a.object->path() + " " + rect_text(r) + " leaves the screen");
        if (sizes && a.control && !a.object->get_component<Slider>() &&
            std::min(r.size().x, r.size().y) + 0.5f < min_control)
            out.push_back(at + a.object->path() + " " + rect_text(r) + " is smaller than 48 dp (" +
                          std::to_string(static_cast<int>(std::lround(min_control))) + " px)");
        // Starting at i + 1 visits a pair once, so an overlap gives one line, with the element
        // collected first named first.
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const Element& b = elements[j];
            if (!overlap(r, b.rect) || same_rect(r, b.rect) || related(*a.object, *b.object, elements))
                continue;
            out.push_back(at + a.object->path() + " " + rect_text(r) + " overlaps " + b.object->path() + " " +
                          rect_text(b.rect));
        }
    }
    return out;
}

const std::vector<LayoutScreen>& LayoutCheck::phone_shapes() {
    static const std::vector<LayoutScreen> shapes{{{1024.0f, 768.0f}, 132.0f},
                                                  {{1280.0f, 720.0f}, 220.0f},
                                                  {{2532.0f, 1170.0f}, 460.0f},
                                                  {{2400.0f, 1080.0f}, 400.0f},
                                                  {{3440.0f, 1440.0f}, 110.0f}};
    return shapes;
}
