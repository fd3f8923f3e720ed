// Marks a subtree whose parts do not move (a district, a block of buildings, street furniture):
// the renderer gathers the MeshRenderers below it once into cells of `cell_size` metres, keeps
// their draw data ready, and per frame only decides which cells (and, in cells at the edge of
// the view, which parts) are seen. Their instances join the same shape batches as every other
// part, so a whole city costs a handful of draw calls.
//
// Parts added, removed, enabled, disabled or moved below the root are noticed and the batch is
// gathered again; a part seen moving a second time is drawn loose from then on (so a windmill's
// blades below a district cost one gathering, not one a frame). A change of a part's colour,
// size, shape or pattern is not noticed: call mark_changed() after one.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <cstdint>

class StaticBatch : public Behaviour<StaticBatch> {
  public:
    /// Side of the square cells (x/z) the parts are grouped by, metres: smaller cells cull
    /// tighter, larger ones cost fewer checks.
    float cell_size = 64.0f;

    /// Asks for the parts to be gathered again on the next drawn frame.
    void mark_changed();
    /// Grows with every mark_changed().
    std::uint64_t change_count() const { return changes_; }

    static void describe(Describe<StaticBatch>& d) { MH_FIELDS(d, cell_size); }

  protected:
    void on_enable() override;
    void on_disable() override;

  private:
    std::uint64_t changes_ = 0;
};
