// Base for concrete component types: registers the type on first use and gives a typed handle.
//
//     class GameManager : public Behaviour<GameManager> { ... };
//     class Derived : public Behaviour<Derived, SomeBase> { ... };   // SomeBase : Behaviour<SomeBase>
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

template <class T, class B = Component> class Behaviour : public B {
  public:
    using Base = B;
    static const TypeInfo& static_type_info() { return TypeRegistry::info<T>(); }
    const TypeInfo& type_info() const override { return static_type_info(); }
    /// A handle to this component, for statics and other objects to keep.
    Ref<T> self() const { return Ref<T>(const_cast<T*>(static_cast<const T*>(this))); }
};
