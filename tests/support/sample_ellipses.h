// Ellipses in the forms that affine morphs leave them.
#pragma once

#include <velm/curve/VELMEllipse.h>

#include <string>
#include <vector>

#include "support/support.h"

struct NamedEllipse {
  std::string name;
  VELMEllipseDef3D def;
};

VELMEllipseDef3D morphed(VELMEllipseDef3D def, const VELMMorph3D& morph);

/// A morph that stretches each coordinate by its factor, then scales by `scale`.
VELMMorph3D stretch(const VELMPoint3D& factors, double scale = 1);

/// Ellipses as translators leave them: skewed by general affine morphs, at scales far from 1, from circles and from
/// ellipses, among them some whose skewed axes have one length, a near-circle and a slender one. None is flat.
std::vector<NamedEllipse> morphedEllipses();
