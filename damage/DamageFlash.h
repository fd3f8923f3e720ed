// The screen's edges flash red when the hero loses hit points: the edge pieces light up at once
// and fade out; a bigger loss lights them brighter. Each piece's own alpha in the scene is its
// share of the flash (strips of falling shares, stacked, fade from the edge inwards); they show
// nothing until a hit.
#pragma once

#include "damage/DamageManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/Image.h"

#include <vector>

class DamageFlash : public Behaviour<DamageFlash> {
  public:
    /// The hero's hit points.
    Ref<DamageManager> target;
    /// The red pieces along the screen's edges; their colour's alpha is driven here.
    std::vector<Ref<Image>> edges;
    /// Alpha of a full flash.
    float peak = 0.6f;
    /// Alpha of the flash for a loss of a tenth of the hero's hit points or less.
    float least = 0.3f;
    /// Seconds the flash takes to fade.
    float fade = 0.6f;

    /// The flash's alpha now (0: no flash).
    float Strength() const { return strength_; }

    static void describe(Describe<DamageFlash>& d) {
        MH_FIELDS(d, target, edges, peak, least, fade);
        MH_METHODS(d, Strength);
    }

  protected:
    void start() override;
    void update() override;

  private:
    void apply();
    std::vector<float> shares_; // each edge piece's alpha in the scene
    int last_hp_ = 0;
    float strength_ = 0.0f;
};
