// The bot in a level: picks the nearest enemy it sees, turns the camera onto it by dragging on
// the screen (the shoulder rockets fly where the camera looks), walks the hero to it with the
// stick, fires the rockets once the sights are on it, swats helicopters with the fists, kicks
// cars in reach, picks them up when the pick button is offered and throws them at the
// nearest enemy; it walks round what it is stuck on, and weaves while its health is low. Nearly
// spent, the hero changes into the dragon, which burns what stands on the ground; once the goal
// is met the bot keeps out of harm's way until the success dialog opens.
#pragma once

#include "app/bot/BotFinger.h"
#include "app/bot/BotSight.h"

#include <cstdint>

class GameObject;
class Scene;

class BotFighter {
  public:
    explicit BotFighter(std::uint64_t seed) : rng_(seed ? seed : 1) {}

    /// One frame of play: `dt` is this frame's game time.
    void play(Scene& scene, const BotSight& sight, float dt);
    /// Lets go of the stick and every button (a dialog opened, the level ended).
    void stop();

  private:
    float random01();
    /// Sets the stick so that the hero walks along the world direction `dir` (flattened), at
    /// `speed` of a full push.
    void walk(const BotSight& sight, Vec3 dir, float speed);
    /// Drags the view toward `look` (a direction); returns the angle left to turn, radians.
    float aim_camera(const BotSight& sight, Vec3 look);
    /// What the rockets can hit from where the hero stands (in clear view, in range), if anything.
    const BotSight::Thing* in_sights(Scene& scene, const BotSight& sight) const;
    /// The nearest tank in sight (a vehicle on the enemies' side, on the ground).
    const BotSight::Thing* nearest_tank(const BotSight& sight) const;
    /// Walks sideways round what the hero is stuck on for a moment (with a jump, unless told not
    /// to) when it has not
    /// got anywhere for a while although it was `walking`; returns the direction to walk.
    Vec3 round_obstacles(Vec3 me, Vec3 dir, bool walking, bool jump = true);
    const BotSight::Thing* nearest(const std::vector<BotSight::Thing>& things, Vec3 from) const;
    /// The goal is met and the success dialog is on its way: keep the hero alive until it opens
    /// (a death before it fails the level).
    void hold_out(Scene& scene, const BotSight& sight);
    /// One frame as the dragon: walks up to the nearest thing on the ground and burns it.
    void play_dragon(const BotSight& sight, float dt);

    BotFinger finger_;
    std::uint64_t rng_;
    float clock_ = 0.0f;
    float kick_ready_at_ = 0.0f;
    float tap_ready_at_ = 0.0f;
    // Stuck: the hero has not got anywhere for a while although it was walking.
    Vec3 check_position_{0.0f, 0.0f, 0.0f};
    float check_at_ = 0.0f;
    float detour_until_ = 0.0f;
    float detour_side_ = 1.0f;
    float weave_side_ = 1.0f;
    // Rockets at one target for too long: walk in for a while without firing.
    const GameObject* fire_target_ = nullptr;
    float fire_since_ = 0.0f;
    float close_in_until_ = 0.0f;
    float weave_flip_at_ = 0.0f;
    // Weaving on the way out of a tank's reach.
    float strafe_side_ = 1.0f;
    float strafe_flip_at_ = 0.0f;
    bool escaping_ = false;              // getting out of a tank's reach
    bool changed_form_ = false;          // the change into the dragon was tapped in this run
    float dragon_still_since_ = 0.0f;    // the dragon's stick let go at this time
    bool dragon_backing_ = false;        // stepping back from under the dragon's chin
    Vec3 change_spot_{0.0f, 0.0f, 0.0f}; // where the hero changed into the dragon
    bool left_change_spot_ = false;      // ... and the dragon has got well away from it
    // The dragon's target and the wrecks so far when it took it up; one it gave up on.
    const GameObject* dragon_target_ = nullptr;
    int dragon_kills_ = 0;
    float dragon_target_since_ = 0.0f;
    const GameObject* given_up_ = nullptr;
    float given_up_until_ = 0.0f;
};
