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

  /// An independent definition over the same span whose weights are all alike: a copy where they already are.
  ///
  /// Otherwise a clamped bicubic net, with one continuous derivative at its inner knots, that takes the surface's
  /// points, tangents and twists at its knots and lies within the tolerance of GLIB_Shared of the surface at equal
  /// parameters. Its samples start from the knots and the middles between them and are cut where it strays, each
  /// direction by itself, until it was measured within that tolerance amid and at the quarters of every step and
  /// cell. A direction stays periodic where the surface is and the net closes. Where that tolerance cannot be had
  /// within 1025 samples along a direction, 65536 in all, or a fixed amount of work that grows with the count of
  /// control points (as where the weights come near zero), or where cutting stops bringing the net nearer, it is
  /// reported and the definition is empty; so it is, without a report, for one that is not well formed or whose
  /// points are not all numbers.
  VELMBSplineNetDef3D makeNonRat() const;

  /// Raises a break of the domain to that multiplicity and keeps the shape, as VELMBSplinePolygon3D::addKnot() does.
  /// False, with nothing changed, when there is nothing to raise or the definition is not well formed.
  bool addUKnot(int brk, int mult);
  bool addVKnot(int brk, int mult);
};
