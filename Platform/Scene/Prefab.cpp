/*
 * Builds the template's root through LifecycleAccess without naming a scene; the defaulted members
 * sit here because unique_ptr needs GameObject complete.
 */
#include "Platform/Scene/Prefab.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

Prefab::Prefab(std::string name)
    : root_(detail::LifecycleAccess::NewObject(std::move(name), std::make_unique<Transform>())) {}
Prefab::~Prefab() = default;
Prefab::Prefab(Prefab&&) noexcept = default;
Prefab& Prefab::operator=(Prefab&&) noexcept = default;

}  // namespace plat
