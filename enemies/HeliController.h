// A helicopter: follows the hero over the walkable surface, hovers 19 m short of it facing it,
// and is swatted out of the sky by one blow of the hero's hands (one destroyed enemy).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

class HeliController : public Behaviour<HeliController> {
  public:
    /// The hero, chased and faced.
    Ref<GameObject> Target;
    /// The body part: gets gravity and its box collider when the helicopter is swatted.
    Ref<Rigidbody> body;
    /// The helicopter's own path-following mover.
    Ref<NavMeshAgent> NavAgent;
    /// Impact effect shown where the blow landed, and where.
    TemplateRef GroundImact;
    Ref<GameObject> PunchImpactPosition;
    /// Plays the blow's sound.
    Ref<AudioSource> audio;
    Asset<AudioClip> hitsound;

    /// Nearer than this (m) the helicopter hovers and faces the hero; at exactly this it moves.
    static constexpr float k_hover_distance = 19.0f;

    /// Deactivates the helicopter and hides its map marker.
    void disableIt();
    /// Whether the swat has happened (the trigger volume is off for good).
    bool swatted() const { return swatted_; }

    static void describe(Describe<HeliController>& d) {
        MH_FIELDS(d, Target, body, NavAgent, GroundImact, PunchImpactPosition, audio, hitsound);
        MH_METHODS(d, disableIt);
    }

  protected:
    void update() override;
    void on_trigger_enter(Collider& other) override;

  private:
    void swat();

    /// The last impact effect created.
    Ref<GameObject> GImapct;
    bool swatted_ = false;
};
