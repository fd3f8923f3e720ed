// Finds the on-screen objects the bot looks for by name or path ("DragonFormBtn",
// "Canvas/SuccessPanel") without walking the whole scene every frame: a city scene holds thousands
// of objects and the bot asks for a dozen names a frame, most of them panels that are hidden.
// Every object once found under a name is remembered (hidden ones too) and asked again; the
// answer is the scene's own: the first active object of that name in creation order.
#pragma once

#include "platform/core/Ref.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Scene;

class BotLookup {
  public:
    /// What Scene::find answers for `name_or_path`: an active object by name, or by a path
    /// "Root/Child" from a root object; null when there is none.
    static GameObject* find(Scene& scene, std::string_view name_or_path);

  private:
    struct Entry {
        std::string name;
        const Scene* scene = nullptr;
        std::size_t objects_seen = 0;
        /// Every object of that name (for a path: every root of the path's first name), hidden
        /// ones included, in creation order.
        std::vector<Ref<GameObject>> candidates;
    };
    static bool still_valid(const Entry& e, const Scene& scene);
    static void refresh(Entry& e, const Scene& scene);
};
