// The shipped gameplay scene's combat, played headless: the wave table's cast comes to life,
// the hero starts at the level's hit points, the enemies close in and shoot, the HUD follows.
#include "tests/flow/FlowWorld.h"

#include "damage/DamageManager.h"
#include "enemies/HeliController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/kits/Launcher.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"
#include "wanted/WantedStarsManager.h"

namespace {
// Loads the shipped gameplay scene for one level index and steps it frame by frame, so that a test
// can compare its objects with what the level should bring. Statics are reset, component types
// registered and the level index set before the load, because the scene's setup depends on them.
// When the level is destroyed, warnings and errors in the log become test failures, so a test can
// fail even if its own checks pass.
class ShippedLevel {
  public:
    explicit ShippedLevel(int level) {
        reset_flow_statics();
        WantedStarsManager::reset_statics();
        register_platform_types();
        register_ui_types();
        register_render_types();
        register_audio_types();
        GlobalScripts::CurrLevelIndex = level;
        const std::string assets = std::string(MH_SOURCE_DIR) + "/assets";
        AssetLibrary::set_root(assets);
        LoadReport report;
        // EXPECT instead of ASSERT, since a fatal assertion returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(SceneManager::set_content_root(assets, report)) << report.text();
        engine_.add_system(std::make_unique<AdSystem>());
        engine_.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent));
        EXPECT_TRUE(SceneManager::load_now("Gameplay 1", report)) << report.text();
    }
    ~ShippedLevel() {
        // Read before the teardown below, so that lines logged by the teardown do not count.
        for (std::string_view line : Log::recent()) {
            if (line.starts_with("error") || line.starts_with("warning")) ADD_FAILURE() << line;
        }
        SceneManager::reset();
        AdNetworks::reset();
        AssetLibrary::clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(k_frame);
    }
    // Gives the first object of that name, active or not, and throws when there is none, which
    // fails the test instead of using a null pointer.
    GameObject& find(const std::string& name) const {
        for (const auto& o : SceneManager::active_scene()->objects()) {
            if (o->name() == name) return *o;
        }
        throw std::runtime_error("no object " + name);
    }
    void play() {
        frames(31);
        GameManager::instance->StartGame();
    }
    DamageManager& hero() const { return *find("Hero").get_component<DamageManager>(); }

  private:
    Engine engine_;
};
} // namespace

TEST(ShippedCombat, LevelZeroBringsTwoHelicoptersThatCloseInAndShootTheHero) {
    ShippedLevel s(0);
    // One frame lets the scene's components start before their results are read.
    s.frames(1);
    EXPECT_TRUE(s.find("Helicopter").active_self());
    EXPECT_TRUE(s.find("Helicopter1").active_self());
    EXPECT_FALSE(s.find("Helicopter2").active_self());
    EXPECT_FALSE(s.find("Tank").active_self());
    EXPECT_FALSE(s.find("Tank1").active_self());
    EXPECT_FLOAT_EQ(s.find("Helicopter").get_component_in_children<Launcher>()->FireRate, 3.0f);
    EXPECT_FLOAT_EQ(s.find("Helicopter1").get_component_in_children<Launcher>()->FireRate, 2.0f);
    EXPECT_EQ(s.hero().hp, 600);
    EXPECT_EQ(GamePlay::TotalEnemies, 4);
    EXPECT_EQ(s.find("DestructText").get_component<Label>()->text, "Required points to finishlevel 0 / 300");

    s.play();
    Transform& rotor = *s.find("Helicopter").transform().find("Model/MainRotor");
    const Quat before = rotor.local_rotation();
    s.frames(5);
    // q and -q are the same rotation, hence abs; below 0.999 the rotor has turned by more than
    // about 5 degrees.
    EXPECT_LT(std::abs(glm::dot(before, rotor.local_rotation())), 0.999f) << "the rotor spins";
    Image& bar = *s.find("Hud").transform().find("HeroHealth/Fill")->game_object().get_component<Image>();
    EXPECT_FLOAT_EQ(bar.fill_amount, 1.0f);
    s.frames(60 * 25);
    const Vec3 hero = s.find("Hero").transform().position();
    const float d = glm::distance(s.find("Helicopter").transform().position(), hero);
    EXPECT_LT(d, 30.0f) << "within its gun's range";
    EXPECT_LT(s.hero().hp, 600) << "the hero is shot at and hit";
    EXPECT_GT(s.hero().hp, 0);
    // At 450 hit points, for example, the bar has to stand at 0.75.
    EXPECT_FLOAT_EQ(bar.fill_amount, static_cast<float>(s.hero().hp) / 600.0f);
}
