// A field naming an object tree to clone: a template file ({"template": "name"}) or a scene
// object used as the original ({"ref": "id"}).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <string>

struct TemplateRef {
    std::string name;
    Ref<GameObject> root;

    explicit operator bool() const { return static_cast<bool>(root); }
    /// The original to clone; throws MissingReference when unset or gone.
    GameObject& get() const { return *root.get(); }
    GameObject* operator->() const { return root.get(); }
};
