// The single optional argument a method called by name may take (button bindings, animation events).
#pragma once

#include <string>
#include <variant>

#include "platform/core/Ref.h"

class GameObject;

using MethodArg = std::variant<std::monostate, float, int, bool, std::string, Ref<GameObject>>;
