// The preview banners of the desktop ad stand-ins, at the moments the game shows them, on the
// screen shapes of phones, tablets and monitors: a banner never lies over a button or the title
// of what is on screen with it (a dialog, a menu, the HUD in play).
#include "FlowWorld.h"

#include "menus/MainMenu.h"
#include "menus/MissionOneSelection.h"
#include "platform/ads/AdTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiRect.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <algorithm>

namespace {
struct SeenWidget {
    std::string path;
    AdRect rect; // screen pixels from the top-left
};

const Vec2 k_preview_screens[] = {{1024, 768}, {1280, 720}, {2532, 1170}, {2400, 1080}, {3440, 1440}};

bool banner_overlaps(const AdRect& a, const AdRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool is_title(const GameObject& g) {
    if (!g.get_component<Label>()) return false;
    static const char* const names[] = {"Title", "Heading", "Question", "Header"};
    auto named = [](const GameObject& o) {
        return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return o.name() == n; });
    };
    const Transform* parent = g.transform().parent();
    return named(g) || (parent && named(parent->game_object()));
}

bool is_control(const GameObject& g) {
    return g.get_component<Button>() || g.get_component<Joystick>() || g.get_component<TouchButton>() ||
           g.get_component<Slider>();
}

bool covers_screen(const GameObject& g) {
    const UiRect* r = g.get_component<UiRect>();
    return r && g.get_component<Panel>() && r->anchor_min == Vec2(0.0f) && r->anchor_max == Vec2(1.0f);
}

// What the player can see and reach, laid out as the UI lays it out: active objects only, and a
// panel over the whole screen hides (and shields) everything drawn before it.
void collect_seen(const GameObject& g, Vec2 parent_min, Vec2 parent_size, float scale, Vec2 screen,
                  std::vector<SeenWidget>& out) {
    if (!g.active_self()) return;
    Vec2 min = parent_min, size = parent_size;
    if (const UiRect* r = g.get_component<UiRect>(); r && !g.get_component<Canvas>())
        r->place(parent_min, parent_size, min, size);
    if (covers_screen(g) && g.transform().parent()) out.clear();
    if (is_control(g) || is_title(g))
        out.push_back(SeenWidget{g.path(), AdRect{min.x * scale, screen.y - (min.y + size.y) * scale,
                                                  size.x * scale, size.y * scale}});
    for (Transform* child : g.transform().children())
        collect_seen(child->game_object(), min, size, scale, screen, out);
}

class PreviewBanners : public ::testing::Test {
  protected:
    void SetUp() override {
        DesktopAdConfig ads; // the preview: every banner fills, at once
        ads.load_seconds = 0.0f;
        ads.video_fill = 0.0f;
        ads.interstitial_fill = 0.0f;
        world_ = std::make_unique<TestWorld>(); // fresh statics, then the settings and the stand-ins
        // The shipped scenes take their ad units from the settings.
        ASSERT_TRUE(Settings::load(std::string(MH_SOURCE_DIR) + "/assets/settings/defaults.json",
                                   settings_dir_.path() / "settings.json"));
        AdNetworks::install(std::make_unique<DesktopMobileAds>(ads), std::make_unique<DesktopVideoAds>(ads));
        world_->add_system<AdSystem>();
    }
    void TearDown() override {
        world_.reset();
        AdNetworks::reset();
        Settings::reset();
    }

    /// Every banner on screen against every button and title on screen, at every shape.
    void check(const std::string& moment) {
        world_->frames(2); // the banner asked for loads
        const std::vector<DesktopMobileAds::AdInfo> banners = mobile_ads().visible_banners();
        ASSERT_FALSE(banners.empty()) << moment << ": a banner is up";
        ++moments_;
        Scene& scene = world_->scene();
        std::vector<const Canvas*> canvases;
        for (const auto& o : scene.objects()) {
            const Canvas* c = o->get_component<Canvas>();
            if (c && o->active_in_hierarchy() &&
                !(o->transform().parent() &&
                  o->transform().parent()->game_object().get_component_in_parent<Canvas>()))
                canvases.push_back(c);
        }
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
        for (const Vec2 screen : k_preview_screens) {
            std::vector<SeenWidget> widgets;
            for (const Canvas* c : canvases) {
                const float scale = c->scale_for(screen);
                collect_seen(c->game_object(), Vec2(0.0f), screen / scale, scale, screen, widgets);
            }
            EXPECT_FALSE(widgets.empty()) << moment;
            for (const DesktopMobileAds::AdInfo& b : banners) {
                const AdRect banner = ad_banner_rect(b.size, b.position, screen.x, screen.y,
                                                     ad_banner_scale(screen.x, screen.y));
                for (const SeenWidget& w : widgets) {
                    EXPECT_FALSE(banner_overlaps(w.rect, banner))
                        << moment << " at " << screen.x << "x" << screen.y << ": " << w.path << " ("
                        << w.rect.x << ", " << w.rect.y << ", " << w.rect.width << " x " << w.rect.height
                        << ") under the " << ad_position_name(b.position) << " banner (" << banner.x << ", "
                        << banner.y << ", " << banner.width << " x " << banner.height << ")";
                }
            }
        }
    }
    template <class T> T& only() { return *world_->scene().find_object_of_type<T>(); }

    TempDir settings_dir_;
    std::unique_ptr<TestWorld> world_;
    int moments_ = 0;
};
} // namespace

TEST_F(PreviewBanners, TheMenusBannersKeepOffTheirButtonsAndTitles) {
    ASSERT_TRUE(world_->load("Main Menu"));
    world_->frames(2);
    only<MainMenu>().PrivciyAccept();
    check("main menu, privacy accepted");
    only<MainMenu>().Exit();
    check("main menu, exit question");
    only<MainMenu>().ButtonNo();
    check("main menu, exit declined");

    ASSERT_TRUE(world_->load("Level Selection"));
    check("level selection");
    EXPECT_EQ(moments_, 4);
}

TEST_F(PreviewBanners, TheLevelsBannersKeepOffTheHudAndTheDialogs) {
    ASSERT_TRUE(world_->load("Gameplay 1"));
    world_->frames_until(
        [] { return GameManager::instance && GameManager::instance->PlayButton->active_self(); });
    GameManager& manager = *GameManager::instance;
    manager.StartGame();
    check("play");
    manager.OnTapPause();
    check("pause dialog");
    manager.OnTapResume();
    check("resumed");
    manager.OnFail();
    check("failure dialog");
    ASSERT_TRUE(world_->load("Gameplay 1"));
    world_->frames_until(
        [] { return GameManager::instance && GameManager::instance->PlayButton->active_self(); });
    GameManager::instance->StartGame();
    GameManager::instance->OnSuccess();
    check("success dialog");
    EXPECT_EQ(moments_, 5);
}
