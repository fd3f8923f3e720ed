// Marks a scene as walkable: builds the navmesh from the static colliders on the chosen layers
// before the first frame.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/nav/NavMeshSettings.h"

class NavMeshSurface : public Behaviour<NavMeshSurface> {
  public:
    /// Layers whose static colliders make up the walkable geometry (bit mask; -1 = all).
    LayerMask layer_mask = 0xffffffffu;
    NavMeshSettings settings;

    /// Builds (again) now, e.g. after the level's static geometry changed.
    bool build();

    static void describe(Describe<NavMeshSurface>& d) {
        MH_FIELDS(d, layer_mask, settings);
        d.method("Build", &NavMeshSurface::build_now);
    }

  protected:
    void start() override;

  private:
    void build_now() { build(); }
};
