/*
 * Intersects two lines in space by finding the parameters of their closest points and accepting
 * them when the gap left between the lines is small. Lines that are parallel or miss each other
 * give false, with both parameters at 0.
 */
#include <velm/poly/glib_shared.h>
#include <velm/poly/glib_utilities.h>

#include <algorithm>

bool Intersect3DLines(const GLIB_Point& p1, const GLIB_Point& d1, const GLIB_Point& p2, const GLIB_Point& d2,
                      double* t1, double* t2, GLIB_Point* point) {
  *t1 = *t2 = 0;
  const auto inSpace = [](const GLIB_Point& p) { return VELMPoint3D(p[0], p[1], p[2]); };
  const VELMPoint3D root = inSpace(p1), offset = inSpace(p2) - root, along1 = inSpace(d1), along2 = inSpace(d2);
  const VELMPoint3D normal = along1.VectorProduct(along2);
  const double zero = GLIB_Shared::GetZero();
  // Dividing by both lengths would leave the sine of the angle, so the test does not depend on the
  // scale of the directions. A direction of length zero is refused here too, before the divisions.
  if (normal.Length() <= zero * along1.Length() * along2.Length()) return false;

  // For lines from the origin along x and from (2, -3, 0) along y, the offset is (2, -3, 0) and
  // the normal (0, 0, 1), which gives 2 and 3: both reach (2, 0, 0).
  const double nearest1 = offset.VectorProduct(along2) * normal / normal.LengthSquared();
  const double nearest2 = offset.VectorProduct(along1) * normal / normal.LengthSquared();
  // The miss is measured against how far apart the points and the meeting place lie.
  const VELMPoint3D miss = offset + along2 * nearest2 - along1 * nearest1;
  const double scale = std::max({offset.Length(), (along1 * nearest1).Length(), (along2 * nearest2).Length()});
  // Negated so that a NaN counts as a miss.
  if (!(miss.Length() <= zero * scale)) return false;

  *t1 = nearest1;
  *t2 = nearest2;
  if (point)
    for (int i = 0; i < 3; ++i) (*point)[i] = root[i] + nearest1 * along1[i];
  return true;
}
