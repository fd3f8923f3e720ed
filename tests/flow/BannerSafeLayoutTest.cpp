// The banner-safe layout of the shipped scenes (docs/architecture.md): no button or on-screen
// control lies under a banner that can be on screen with it, at 16:9 and 20:9.
#include "FlowWorld.h"

#include "platform/ads/AdTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTypes.h"

#include <set>

namespace {
struct Widget {
    std::string path;
    AdRect rect; // screen pixels from the top-left
    bool in_level_hud;
};

bool overlap(const AdRect& a, const AdRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool interactive(const GameObject& g) {
    return g.get_component<Button>() || g.get_component<Joystick>() || g.get_component<TouchButton>() ||
           g.get_component<Slider>();
}

// Lays every widget out as the UI would if it were shown (inactive dialogs included), with the
// engine's own placement.
void collect(GameObject& g, Vec2 parent_min, Vec2 parent_size, float scale, Vec2 screen, bool hud,
             const std::set<const GameObject*>& hud_roots, std::vector<Widget>& out) {
    Vec2 min = parent_min, size = parent_size;
    if (const UiRect* r = g.get_component<UiRect>(); r && !g.get_component<Canvas>())
        r->place(parent_min, parent_size, min, size);
    hud = hud || hud_roots.count(&g) != 0;
    if (interactive(g)) {
        out.push_back(Widget{
            g.path(),
            AdRect{min.x * scale, screen.y - (min.y + size.y) * scale, size.x * scale, size.y * scale}, hud});
    }
    for (Transform* child : g.transform().children())
        collect(child->game_object(), min, size, scale, screen, hud, hud_roots, out);
}

// The in-level controls: hidden (ClearUI, pause) whenever a medium-rectangle banner is asked for.
std::set<const GameObject*> in_level_hud(const Scene& scene) {
    std::set<const GameObject*> roots;
    for (const auto& o : scene.objects()) {
        if (const GameDialogs* d = o->get_component<GameDialogs>()) {
            for (const Ref<GameObject>* r : {&d->mobileControls, &d->PauseBtn, &d->GameControls})
                if (GameObject* g = r->try_get()) roots.insert(g);
        }
        if (const GameManager* m = o->get_component<GameManager>())
            if (GameObject* g = m->Controls.try_get()) roots.insert(g);
    }
    return roots;
}
} // namespace

TEST(BannerSafeLayout, NoControlOfAShippedSceneLiesUnderABannerShownWithIt) {
    reset_flow_statics();
    register_platform_types();
    register_ui_types();
    register_render_types();
    register_audio_types();
    const std::string assets = std::string(MH_SOURCE_DIR) + "/assets";
    AssetLibrary::set_root(assets);
    LoadReport report;
    ASSERT_TRUE(SceneManager::set_content_root(assets, report)) << report.text();

    // At 720 points of height a banner is largest against the canvas (it scales with the height);
    // the 1080-line screens are the same shapes with smaller banners.
    const Vec2 screens[] = {{1280, 720}, {1600, 720}, {1920, 1080}, {2400, 1080}};
    // The top banners (the ad service's first, centred one, and the one shown during play and in
    // the menus) can be up over anything; the medium rectangle at the bottom right comes with
    // every dialog, which hides the in-level controls first.
    const struct {
        AdSize size;
        AdPosition position;
        bool over_hud;
    } banners[] = {{AdSize::standard(), AdPosition::Top, true},
                   {AdSize::standard(), AdPosition::TopRight, true},
                   {AdSize::medium_rectangle(), AdPosition::BottomRight, false}};
    std::set<std::string> seen;
    for (const char* name : {"Main Menu", "Level Selection", "Gameplay 1"}) {
        ASSERT_TRUE(SceneManager::load_now(name, report)) << report.text();
        const Scene& scene = *SceneManager::active_scene();
        const std::set<const GameObject*> hud = in_level_hud(scene);
        for (const Vec2 screen : screens) {
            std::vector<Widget> widgets;
            for (const auto& o : scene.objects()) {
                const Canvas* canvas = o->get_component<Canvas>();
                if (!canvas || (o->transform().parent() &&
                                o->transform().parent()->game_object().get_component_in_parent<Canvas>()))
                    continue;
                const float scale = canvas->scale_for(screen);
                collect(*o, Vec2(0.0f), screen / scale, scale, screen, false, hud, widgets);
            }
            for (const Widget& w : widgets) {
                for (const auto& b : banners) {
                    if (w.in_level_hud && !b.over_hud) continue;
                    const AdRect banner = ad_banner_rect(b.size, b.position, screen.x, screen.y,
                                                         ad_banner_scale(screen.x, screen.y));
                    EXPECT_FALSE(overlap(w.rect, banner))
                        << name << " " << screen.x << "x" << screen.y << ": " << w.path << " at (" << w.rect.x
                        << ", " << w.rect.y << ", " << w.rect.width << " x " << w.rect.height
                        << ") under the " << ad_position_name(b.position) << " banner";
                }
            }
            for (const Widget& w : widgets) seen.insert(w.path.substr(w.path.rfind('/') + 1));
        }
    }
    // The walk reaches the controls of templates and of inactive dialogs too.
    for (const char* control : {"PauseButton", "JumpBtn", "MoveJoystick", "PausedSettings", "Level8",
                                "YesButton", "MusicSlider", "CloseSettings"})
        EXPECT_TRUE(seen.count(control)) << control;
    SceneManager::reset();
    AdNetworks::reset();
    AssetLibrary::clear();
}
