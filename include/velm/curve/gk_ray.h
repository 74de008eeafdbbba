#pragma once

#include <velm/curve/VELMCurveDerivatives.h>

class Gk_Arc3;

/// A place on an arc, which must outlive it. The position and the first derivative are evaluated when pos() or
/// tangent() first asks for them; until then the inherited entries mean nothing.
class VELM_GEOMETRY_API Gk_Ray3 : public VELMCurveDerivatives3D {
 public:
  /// A ray without a parameter reports, and gives 0.
  double par() const;
  /// On an arc that is not defined, its start and a zero tangent.
  VELMPoint3D pos();
  VELMPoint3D tangent();

 protected:
  friend class Gk_Arc3;

  Gk_Ray3() : VELMCurveDerivatives3D(2) {}
  Gk_Ray3(const Gk_Arc3* arc, double t);
  /// See Gk_Arc3::invert().
  Gk_Ray3(const Gk_Arc3* arc, const VELMPoint3D& point);

 private:
  enum Flags { Evaluated = 1, HasParameter = 2 };

  void evaluate();

  double m_parameter = 0;
  const Gk_Arc3* m_arc = nullptr;
  int m_flags = 0;
};
