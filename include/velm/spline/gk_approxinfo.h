#pragma once

#include <velm/base/VELMMorph.h>
#include <velm/base/gk_def.h>

#include <cstdint>

/// A request for a B-spline approximation: how near, in which form, and under which transform.
class Gk_ApproxInfo {
 public:
  /// The surfaces of this library ignore the form of a request, and tell the form of their result.
  enum Form : std::int32_t { DefaultForm = 0, NonRationalForm = 1 };

  Gk_ApproxInfo() = default;
  Gk_ApproxInfo(double tolerance, Form form, const VELMMorph3D& morph = VELMMorph3D())
      : m_tolerance(tolerance), m_form(form), m_morph(morph) {}

  double getTolerance() const { return m_tolerance; }
  Form getForm() const { return m_form; }
  const VELMMorph3D& getMorph() const { return m_morph; }

 private:
  double m_tolerance = Gk_Def::FuzzPos;
  Form m_form = DefaultForm;
  VELMMorph3D m_morph;
};
