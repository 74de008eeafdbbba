#pragma once

#include <velm/base/VELMResult.h>

#include <cstdint>

enum class VELMUnit : std::int32_t { Unknown, Millimeter, Centimeter, Meter, Inch, Foot };

/// The length of `unit` in millimetres, which are the model's unit. Fails for an unknown unit and writes nothing.
inline VELMResult GetUnitScaleFactor(VELMUnit unit, double& factor) {
  switch (unit) {
    case VELMUnit::Millimeter: factor = 1; break;
    case VELMUnit::Centimeter: factor = 10; break;
    case VELMUnit::Meter: factor = 1000; break;
    case VELMUnit::Inch: factor = 25.4; break;
    case VELMUnit::Foot: factor = 304.8; break;
    default: return VELMResult::Failure;
  }
  return VELMResult::Ok;
}
