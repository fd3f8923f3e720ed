// The frame profile puts each system's time in its own section: script hooks under scripts, a
// physics extension's step under physics, nothing under drawing when nothing draws; switched
// off it records nothing, and each frame starts from zero.
#include "tests/core/CoreFixture.h"

#include "platform/core/FrameProfile.h"
#include "platform/core/SceneExtension.h"

#include <chrono>

namespace {
void busy(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}

constexpr double k_script_work = 0.002;
constexpr double k_physics_work = 0.001;

class SlowScript : public Behaviour<SlowScript> {
  public:
    void update() override { busy(k_script_work); }
};

class SlowPhysics : public SceneExtension {
  public:
    explicit SlowPhysics(Scene& /*scene*/) {}
    void physics_step(Scene& /*scene*/, float /*step*/) override { busy(k_physics_work); }
    ProfileSection profile_section() const override { return ProfileSection::Physics; }
};
} // namespace

TEST_F(CoreTest, FrameProfileCountsEachSystemInItsOwnSection) {
    TypeRegistry::add<SlowScript>();
    scene().create_object("g").add_component<SlowScript>();
    scene().extension<SlowPhysics>();
    frames(1);

    FrameProfile::set_enabled(false);
    frames(1);
    EXPECT_EQ(FrameProfile::simulation_seconds(), 0.0) << "nothing is recorded while off";

    FrameProfile::set_enabled(true);
    frames(1, 0.02f); // exactly one physics step
    const double scripts = FrameProfile::seconds(ProfileSection::Scripts);
    const double physics = FrameProfile::seconds(ProfileSection::Physics);
    EXPECT_GE(scripts, k_script_work);
    EXPECT_GE(physics, k_physics_work);
    EXPECT_EQ(FrameProfile::seconds(ProfileSection::Render), 0.0) << "a headless frame draws nothing";
    EXPECT_GE(FrameProfile::simulation_seconds(), scripts + physics);

    // No physics step this frame while the script still works: its 2 ms are not counted as
    // physics, and the figures are this frame's, not a sum. (Only lower bounds on busy work and
    // this near-empty section are checked, so a loaded machine cannot fail the test.)
    frames(1, 0.0f);
    EXPECT_GE(FrameProfile::seconds(ProfileSection::Scripts), k_script_work);
    EXPECT_LT(FrameProfile::seconds(ProfileSection::Physics), k_physics_work / 10.0);
    FrameProfile::set_enabled(false);
}
