// Statics by name: values read and written as JSON, start values restored, re-registration
// after play keeping the true start value.
#include "platform/core/StaticRegistry.h"

#include <gtest/gtest.h>

namespace {
// Four variables, one for each supported kind of value tested here, are registered under a name,
// then changed through the entry that find returns and checked directly in the variable. The steps
// depend on their order: add, find and set, add again, then reset_all, which must bring back the
// values written in these initialisers.
enum class Mood : int { Calm = 0, Angry = 2 };
int g_count = 5;
float g_speed = 1.5f;
bool g_flag = false;
Mood g_mood = Mood::Calm;
} // namespace

TEST(StaticRegistryTest, ReadsWritesAndRestoresByName) {
    StaticRegistry::add("Test.count", &g_count);
    StaticRegistry::add("Test.speed", &g_speed);
    StaticRegistry::add("Test.flag", &g_flag);
    StaticRegistry::add("Test.mood", &g_mood);
    int resets = 0;
    StaticRegistry::add_reset("Test.cache", [&resets] { ++resets; });

    const StaticRegistry::Entry* count = StaticRegistry::find("Test.count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->get(), nlohmann::json(5));
    EXPECT_TRUE(count->set(nlohmann::json(9)));
    EXPECT_EQ(g_count, 9);
    EXPECT_FALSE(count->set(nlohmann::json("nine"))) << "a string is not an int";
    EXPECT_FALSE(count->set(nlohmann::json(9.5))) << "a fraction is not an int";
    // 3000000000 is above 2147483647, the largest 32-bit int. The entry has to return false and
    // leave the 9 in place, not store a wrapped number.
    EXPECT_FALSE(count->set(nlohmann::json(3000000000LL))) << "beyond a 32-bit int";
    EXPECT_EQ(g_count, 9);
    EXPECT_FALSE(StaticRegistry::find("Test.speed")->set(nlohmann::json(1e300))) << "beyond a float";

    EXPECT_TRUE(StaticRegistry::find("Test.flag")->set(nlohmann::json(true)));
    EXPECT_TRUE(StaticRegistry::find("Test.mood")->set(nlohmann::json(2)));
    EXPECT_EQ(g_mood, Mood::Angry);
    EXPECT_EQ(StaticRegistry::find("Test.mood")->get(), nlohmann::json(2));
    // A whole number is accepted for a float, so 4 becomes 4.0f, although a fraction is refused
    // for an int.
    EXPECT_TRUE(StaticRegistry::find("Test.speed")->set(nlohmann::json(4)));
    EXPECT_FLOAT_EQ(g_speed, 4.0f);
    EXPECT_EQ(StaticRegistry::find("Test.nothing"), nullptr);

    // Registering again while the values are changed must not move the start values.
    StaticRegistry::add("Test.count", &g_count);
    // g_count holds 9 at the second add. Had that call recorded a new start value, this reset
    // would give 9 and not 5.
    StaticRegistry::reset_all();
    EXPECT_EQ(g_count, 5);
    EXPECT_FLOAT_EQ(g_speed, 1.5f);
    EXPECT_FALSE(g_flag);
    EXPECT_EQ(g_mood, Mood::Calm);
    EXPECT_EQ(resets, 1);
}
