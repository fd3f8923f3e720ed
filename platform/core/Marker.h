// A component that scenes carry only as a mark: a registered type name with no fields and no
// behaviour. Declared by name, Marker<"HealthManager">, so a new mark needs no class of its own.
#pragma once

#include "platform/core/Behaviour.h"

#include <algorithm>
#include <cstddef>

/// The type name of a marker, held as a template argument.
template <std::size_t N> struct MarkerName {
    char text[N]{};
    constexpr MarkerName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

template <MarkerName Name> class Marker : public Behaviour<Marker<Name>> {
  public:
    static constexpr const char* k_type_name = Name.text;
};
