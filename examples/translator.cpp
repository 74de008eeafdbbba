// The main road, end to end. A modeller builds a small part, a knob, and registers its geometry. A translator, which
// holds nothing but identifiers, then reads each entity through the exporter, in the unit of its own document.
#include <velm/geometry.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The modeller's side, in millimetres. The handles keep the entities alive, and so registered.
struct Part {
  // Both lists keep the order of the add calls, and main prints them in that order.
  std::vector<VELMCurve3DHandle> curves;
  std::vector<Gk_Surface3Handle> surfaces;

  // Wraps the bare geometry in a VELMCurve3D, the kind of entity that main later asks for an
  // identifier. The handle is returned by value, because a reference into the vector would dangle
  // once a later add makes it grow.
  VELMCurve3DHandle add(const VELMBaseCurve3DHandle& curve) {
    return curves.emplace_back(VELMCurve3D::Create(curve, nullptr));
  }
  Gk_Surface3Handle add(const Gk_BaseSurface3Handle& surface) {
    return surfaces.emplace_back(Gk_Surface3::Create(surface, /*forward=*/true, Gk_BiLinMap()));
  }
};

// The profile has to come first: the neck and the rib are built on it, the offset on the rib, and
// the last net on the neck.
Part buildKnob() {
  const VELMPoint3D origin, x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Two perpendicular radii of 20 make a circle in the plane z = 0. The ellipse and the cylinder
  // share it.
  const VELMEllipseDef3D rim(origin, 20 * x, 20 * y);
  Part part;

  // A cubic with one inner knot. A clamped end has multiplicity 3, not 4.
  const double points[] = {20, 0, 10, 12, 0, 14, 8, 0, 22, 16, 0, 28, 15, 0, 35};
  // With the outermost knot restored at each end, the multiplicities are 4, 1 and 4, so 9 knots in
  // full. Less degree + 1 = 4, that leaves the 5 control points above; a change to one of the
  // arrays must keep this sum.
  const double knots[] = {0, 0.5, 1};
  const int multiplicities[] = {3, 1, 3};
  const VELMBSplineDef3D outline(3, 5, points, 3, knots, multiplicities, /*weights=*/nullptr, /*periodic=*/false);

  const VELMCurve3DHandle profile = part.add(new VELMBSCurve3D(outline));
  part.add(new VELMEllipse3D(rim));
  part.add(new VELMLine3D(20 * x, z));

  // The cross product of x and -y is -z, which points away from the body standing above z = 0.
  part.add(new Gk_Plane3(origin, x, -y));
  part.add(new Gk_Cone3(rim, /*cosine=*/1, /*sine=*/0, /*scale=*/1, /*cylinder=*/true));
  // Cosine and sine must belong to one angle; both are the root of 0.5 here, which is 45 degrees.
  // In the cylinder above, 1 and 0 stand for an angle of zero.
  part.add(new Gk_Cone3({2 * z, 20 * x, 20 * y}, std::sqrt(0.5), std::sqrt(0.5), 1, false));
  // The tube's centre runs at 18 from the axis and its radius is 2, so the torus reaches out to
  // 20, the radius of the rim.
  part.add(new Gk_Torus3(8 * z, z, 18 * x, /*minorRadius=*/2, /*apple=*/false));
  // Three equal radii make this a sphere. The profile's last point (15, 0, 35) lies on it, level
  // with its centre.
  part.add(new Gk_Ellipsoid3(35 * z, 15 * x, 15 * y, 15 * z));
  const Gk_Surface3Handle neck = part.add(new Gk_SpunSurface3(profile, origin, z, x, outline.domain()));
  const Gk_Surface3Handle rib = part.add(new Gk_SweptSurface3(profile, y));
  part.add(new Gk_OffsetSurface3(rib, 1.5));
  // A quarter of the neck once more, converted to an exact rational net.
  const Gk_Span quarter(outline.domain(), Gk_Domain(0, Gk_Def::VELMPI / 2));
  part.add(new Gk_BSSurface3(Gk_BSSurface3Def(neck->bspline(quarter))));
  return part;
}

// The translator's side.

void require(VELMResult result) {
  // Ends the program at the first failed query, so the code after a require can read the values
  // that the query filled in.
  if (result == VELMResult::Ok) return;
  std::fprintf(stderr, "a query failed with code %#lx\n", static_cast<long>(result));
  std::exit(EXIT_FAILURE);
}

// Adding 0 turns a negative zero into a plain one.
void printPoint(const char* label, const double* xyz) {
  std::printf(", %s (%g, %g, %g)", label, xyz[0] + 0.0, xyz[1] + 0.0, xyz[2] + 0.0);
}

void printNurbsCurve(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  // The exporter hands back its arrays through these pointers. knotCount is the length of both
  // knots and multiplicities, since each distinct knot is listed once with its multiplicity.
  int degree = 0, count = 0, knotCount = 0, *multiplicities = nullptr;
  double *points = nullptr, *knots = nullptr, *weights = nullptr;
  VELMParamClosureType closure{};
  require(exporter.GetNurbsCurveData(id, degree, count, points, knotCount, knots, multiplicities, weights, closure));
  std::printf("NURBS curve of degree %d, %d points, knots", degree, count);
  for (int i = 0; i < knotCount; ++i) std::printf(" %g (x%d)", knots[i], multiplicities[i]);
  printPoint("from", points);
  // The arrays go back to the exporter, and only after the last read from them. The weights go
  // along although nothing is printed from them.
  require(exporter.DeleteNurbsCurveData(points, knots, multiplicities, weights));
}

void printCurve(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  VELM3DCurveType type{};
  require(exporter.GetCurveType(id, type));
  double origin[3], xAxis[3], zAxis[3], major = 0, minor = 0;
  switch (type) {
    case VELM3DCurveType::Linear:
      require(exporter.GetLinearCurveData(id, origin, xAxis));
      std::printf("line");
      printPoint("through", origin);
      printPoint("along", xAxis);
      break;
    case VELM3DCurveType::Elliptical:
      require(exporter.GetEllipticalCurveData(id, major, minor, origin, xAxis, zAxis));
      std::printf("ellipse, radii %g and %g", major, minor);
      printPoint("centre", origin);
      printPoint("normal", zAxis);
      break;
    // Every type other than a line or an ellipse is queried as a NURBS curve, and a refusal would
    // end the program in require.
    default: printNurbsCurve(exporter, id);
  }
}

void printNurbsSurface(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  // Holds what the query returns for one parameter direction. The call below takes the u and v
  // values interleaved at first and then direction by direction, so its argument order needs care.
  struct Direction {
    int degree = 0, count = 0, knotCount = 0, *multiplicities = nullptr;
    double* knots = nullptr;
    VELMParamClosureType closure{};
  } u, v;
  double *points = nullptr, *weights = nullptr;
  require(exporter.GetNurbsSurfaceData(id, u.degree, v.degree, u.count, v.count, points, weights, u.knotCount, u.knots,
                                       u.multiplicities, v.knotCount, v.knots, v.multiplicities, u.closure, v.closure));
  // A null weights pointer means that the surface is not rational.
  std::printf("%sNURBS surface of degree %d x %d, %d x %d points", weights ? "rational " : "", u.degree, v.degree,
              u.count, v.count);
  printPoint("from", points);
  require(exporter.DeleteNurbsSurfaceData(points, weights, u.knots, u.multiplicities, v.knots, v.multiplicities));
}

// Each branch must fill origin and zAxis, because both are printed after the switch. A type
// without a case of its own is queried as a plane.
void printAnalyticSurface(VELMGeometryExporter& exporter, const VELMIdentifier& id, VELMSurfaceType type) {
  double origin[3], xAxis[3], zAxis[3], radius = 0, tubeRadius = 0, halfAngle = 0, halfSine = 0;
  VELMToroidalSurfaceType torusType{};
  switch (type) {
    case VELMSurfaceType::Cylindrical:
      require(exporter.GetCylindricalSurfaceData(id, radius, origin, xAxis, zAxis));
      std::printf("cylinder, radius %g", radius);
      break;
    case VELMSurfaceType::Conical:
      require(exporter.GetConicalSurfaceData(id, radius, halfAngle, halfSine, origin, xAxis, zAxis));
      // The angle arrives in radians: pi / 4 is printed as 45.
      std::printf("cone, radius %g, half angle %g degrees", radius, halfAngle * 180 / Gk_Def::VELMPI);
      break;
    case VELMSurfaceType::Spherical:
      require(exporter.GetSphericalSurfaceData(id, radius, origin, xAxis, zAxis));
      std::printf("sphere, radius %g", radius);
      break;
    case VELMSurfaceType::Toroidal:
      require(exporter.GetToroidalSurfaceData(id, radius, tubeRadius, torusType, origin, xAxis, zAxis));
      std::printf("torus, radii %g and %g", radius, tubeRadius);
      break;
    default: require(exporter.GetPlanarSurfaceData(id, origin, xAxis, zAxis)); std::printf("plane");
  }
  printPoint("origin", origin);
  printPoint("axis", zAxis);
}

// Some surfaces are defined by another entity, which comes as one more identifier.
void printSurface(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  // Only the identifier is known at first, so the type is asked for before the query that fits it.
  // The defining entity is then printed by the same functions, through its own identifier.
  VELMSurfaceType type{};
  require(exporter.GetSurfaceType(id, type));
  double point[3], direction[3], xDirection[3], distance = 0;
  VELMIdentifier other;
  switch (type) {
    case VELMSurfaceType::Nurbs: printNurbsSurface(exporter, id); break;
    case VELMSurfaceType::Revolved:
      require(exporter.GetRevolvedSurfaceData(id, point, direction, xDirection, other));
      std::printf("revolution");
      printPoint("about", direction);
      std::printf(", of\n      ");
      printCurve(exporter, other);
      break;
    case VELMSurfaceType::Extruded:
      require(exporter.GetExtrudedSurfaceData(id, direction, other));
      std::printf("extrusion");
      printPoint("along", direction);
      std::printf(", of\n      ");
      printCurve(exporter, other);
      break;
    case VELMSurfaceType::Offset:
      require(exporter.GetOffsetSurfaceData(id, distance, other));
      std::printf("offset by %g of an ", distance);
      // Calls itself for the surface underneath, so an offset of an offset would unfold down to
      // its base. The knob's offset of 1.5 mm over the rib reads as 0.15 of an extrusion.
      printSurface(exporter, other);
      break;
    default: printAnalyticSurface(exporter, id, type);
  }
}

}  // namespace

// The error handler is set before any geometry is built, so that reports made during construction
// end the program too.
int main() {
  // Sound geometry reports nothing; this program takes any report for a failure.
  Gk_ErrMgr::setHandler([](const Gk_ErrMgr::Report& report) {
    std::fprintf(stderr, "assertion: %s line %d %s\n", report.source, report.line, report.message);
    std::exit(EXIT_FAILURE);
  });

  // The part must outlive both loops, since its handles keep the identifiers resolvable.
  const Part knob = buildKnob();
  VELMDocument document(VELMUnit::Centimeter);
  // The exporter is given a pointer to the document, which is therefore declared first and
  // destroyed last.
  VELMGkScaledGeometryExporter exporter(&document);

  VELMIdentifier id;
  std::printf("Curves, in centimetres:");
  for (const VELMCurve3DHandle& curve : knob.curves) {
    // This is the last use of the entity itself; from here on the printing works from the
    // identifier alone.
    curve->GetIdentifier(&exporter, id);
    std::printf("\n  ");
    printCurve(exporter, id);
  }
  std::printf("\nSurfaces, in centimetres:");
  for (const Gk_Surface3Handle& surface : knob.surfaces) {
    surface->GetIdentifier(&exporter, id);
    std::printf("\n  ");
    printSurface(exporter, id);
  }
  std::printf("\n");
}
