// One form the hero can change into: the form's object, its on-screen controls and the point the
// follow camera follows while it is active.
#pragma once

#include "platform/core/Describe.h"
#include "platform/core/Ref.h"
#include "platform/kits/FreeLookCam.h"

struct Transformed {
    /// The form's on-screen control set.
    Ref<GameObject> Controls;
    /// The form's own camera rig; kept for the scene, the change of form does not use it.
    Ref<FreeLookCam> Cam;
    /// The form itself.
    Ref<GameObject> TransformedObj;
    /// What the follow camera follows while this form is active.
    Ref<GameObject> Pivot;

    static void describe(StructFields<Transformed>& f) { MH_FIELDS(f, Controls, Cam, TransformedObj, Pivot); }
};
