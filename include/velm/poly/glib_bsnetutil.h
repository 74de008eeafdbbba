#pragma once

#include <velm/spline/VELMBSplineNetDef.h>

/// A B-spline surface definition with the operations that prepare it for polynomial form. Unlike its base it is copied
/// DEEPLY, from a definition too.
class VELM_GEOMETRY_API GLIB_BSNetUtil3 : public VELMBSplineNetDef3D {
 public:
  GLIB_BSNetUtil3(const VELMBSplineNetDef3D& def);
  GLIB_BSNetUtil3(const GLIB_BSNetUtil3& other);
  GLIB_BSNetUtil3& operator=(const GLIB_BSNetUtil3& other);

  /// Replaces each inner control point that is nearer than `Gk_Def::FuzzPos` to one of its eight neighbours by their
  /// mean, row after row and in place. This CHANGES THE SHAPE. Always true.
  bool removeDegen();

  /// An independent definition over the same span whose weights are all alike.
  ///
  /// A direction along which the weights change becomes a clamped cubic through `degree + 1` samples of each span, at
  /// their own parameters. It is NOT refined to any tolerance: a unit circle is off by 4e-3 in radius, and by 1e-2 at
  /// equal parameters. When that befalls both directions, neither stays periodic. A rational definition that is not
  /// well formed, or whose points are not all numbers, gives an empty one.
  VELMBSplineNetDef3D makeNonRat() const;

  /// Raises a break of the domain to that multiplicity and keeps the shape, as VELMBSplinePolygon3D::addKnot() does.
  /// False, with nothing changed, when there is nothing to raise or the definition is not well formed.
  bool addUKnot(int brk, int mult);
  bool addVKnot(int brk, int mult);

 private:
  VELMBSplineDef3D uBSpline(int j) const;
  VELMBSplineNetDef3D makeUNonRat() const;
  VELMBSplineNetDef3D makeVNonRat() const;
};
