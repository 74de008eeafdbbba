#pragma once

#include <velm/base/VELMResult.h>

#include <functional>

namespace velm::detail {

/// Visits `entity`, if there is one, with a new Keeper, and copies the definition that `getter` then finds in it.
template <class Keeper, class Entity, class Getter, class Def>
VELMResult copyKeptDefinition(const Entity* entity, Getter getter, Def& def) {
  Keeper keeper;
  if (entity) entity->traverse(&keeper);
  const auto* kept = std::invoke(getter, keeper);
  if (!kept) return VELMResult::Failure;
  def = *kept;
  return VELMResult::Ok;
}

}  // namespace velm::detail
