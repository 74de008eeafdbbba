#pragma once

#include <velm/spline/gk_bilinmap.h>

namespace velm::detail {

/// How a net follows a map: it is transposed if `crossed`, and then each of its directions takes its own map.
struct NetMapSteps {
  bool crossed;
  Gk_LinMap uMap;
  Gk_LinMap vMap;
};

inline NetMapSteps stepsOf(const Gk_BiLinMap& map) {
  if (map.isCross()) return {true, map.getUMap().getVMap(), map.getVMap().getUMap()};
  return {false, map.getUMap().getUMap(), map.getVMap().getVMap()};
}

}  // namespace velm::detail
