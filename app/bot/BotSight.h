// What the bot sees of the running scene, as a player looking at the screen would: the hero and
// the way the camera looks, the hero's health bar on the HUD, the enemies and cars about, and
// which dialogs and on-screen buttons are up. Nothing here reads a component's private state.
#pragma once

#include "platform/core/Math.h"

#include <string>
#include <vector>

class GameObject;
class Scene;

class BotSight {
  public:
    /// Something the player can see in the street or in the sky.
    struct Thing {
        GameObject* object = nullptr;
        Vec3 position{0.0f, 0.0f, 0.0f};
        /// Seen above the hero's head (a helicopter, anything that flies).
        bool flying = false;
        /// A car or a tank: something the hero can kick, pick up and throw.
        bool grabbable = false;
    };

    /// Looks at the scene as it is now.
    void look(Scene& scene);

    bool hero_seen = false;
    /// How high the hero (or the dragon) is above the ground or roof under it, metres.
    float height = 0.0f;
    /// The player plays the dragon (its panel is on the screen); the hero fields then describe it.
    bool dragon = false;
    Vec3 hero_position{0.0f, 0.0f, 0.0f};
    Vec3 hero_forward{0.0f, 0.0f, 1.0f};
    /// The camera's view flattened onto the ground (where "up" on the stick walks).
    Vec3 camera_forward{0.0f, 0.0f, 1.0f};
    Vec3 camera_right{1.0f, 0.0f, 0.0f};
    /// Where the camera looks, pitch included (the shoulder gun aims along it).
    Vec3 camera_look{0.0f, 0.0f, 1.0f};
    /// The hero's health bar on the HUD, 0..1 (1 when the bar is not shown).
    float health = 1.0f;
    /// The enemies destroyed so far in this run and the level's goal (0: none), as the HUD's count
    /// under the health bar shows them.
    int kills = 0;
    int goal = 0;
    /// What is in the fight: things flung far beyond the streets or fallen under them are not.
    std::vector<Thing> enemies;
    std::vector<Thing> cars;

    /// Nothing solid (a building, the ground, a prop) stands between the two points: what the
    /// player's eye tells at a glance.
    static bool in_view(Scene& scene, Vec3 from, Vec3 to);
    /// An active on-screen object by path or name that takes taps now.
    static bool shown(Scene& scene, const std::string& name);
};
