/*
 * Picks the target, then deactivates it, which may be this component's own object.
 */
#include "flow/StartGate.h"

void StartGate::Hide() {
    GameObject& target = gate ? *gate : game_object();
    target.set_active(false);
}
