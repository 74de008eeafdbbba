/*
 * Wraps a curve or surface read from the input, asks a geometry exporter for the wrapper's
 * identifier, and puts that identifier to the exporter's queries whatever kind of entity it names.
 * The identifier is the state that the queries share: a step may replace it with one the exporter
 * hands back or with a made-up one, and later steps go on from there. Arrays that come back are
 * read to the end that their counts promise and then returned through the exporter's matching
 * delete call. A separate exercise creates and releases kernel utilities through their factory.
 */
#include <numeric>

#include "exercises.h"

namespace {

/// Reads an array to the end that its count promises.
template <class Number>
void readAll(const Number* numbers, int count) {
  // The volatile result keeps the compiler from dropping the reads, which are the whole point, as
  // an address sanitizer can then catch a count that is too large. A null array is skipped
  // whatever its count says.
  [[maybe_unused]] const volatile double sum = numbers ? std::accumulate(numbers, numbers + count, 0.0) : 0;
}

// The knots of one direction as the exporter reports them. `count` covers both `values` and
// `mults`, while `pointCount` sizes the points and weights, which are held elsewhere. The struct
// frees nothing: its arrays must go back to the exporter.
struct ExportedKnots {
  void read() const { readAll(values, count), readAll(mults, count); }

  int degree = 0, pointCount = 0, count = 0;
  double* values = nullptr;
  int* mults = nullptr;
  VELMParamClosureType closure{};
};

// Asks for a curve in space or in a parameter plane. `Dim` picks both the getter and its
// counterpart for release, so the two cannot get out of step.
template <int Dim>
void exportSpline(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  using Exporter = VELMGeometryExporter;
  ExportedKnots k;
  double *points = nullptr, *weights = nullptr;
  const auto get = Dim == 3 ? &Exporter::GetNurbsCurveData : &Exporter::GetNurbsPCurveData;
  const auto release = Dim == 3 ? &Exporter::DeleteNurbsCurveData : &Exporter::DeleteNurbsPCurveData;
  // Any non-zero result leaves here, before the arrays are read or released.
  if ((exporter.*get)(id, k.degree, k.pointCount, points, k.count, k.values, k.mults, weights, k.closure)) return;
  // Each point takes `Dim` numbers and one weight: 5 points in 3D make 15 coordinates and 5
  // weights. Weights may be null, which `readAll` accepts.
  k.read(), readAll(points, Dim * k.pointCount), readAll(weights, k.pointCount);
  (exporter.*release)(points, k.values, k.mults, weights);
}

// The same for a net, with one set of knots for each direction. Points and weights belong to both
// directions and are kept apart from them.
void exportNet(VELMGeometryExporter& exporter, const VELMIdentifier& id) {
  ExportedKnots u, v;
  double *points = nullptr, *weights = nullptr;
  if (exporter.GetNurbsSurfaceData(id, u.degree, v.degree, u.pointCount, v.pointCount, points, weights, u.count,
                                   u.values, u.mults, v.count, v.values, v.mults, u.closure, v.closure))
    return;
  // The net holds the product of the two point counts: 4 by 3 points make 12 weights and 36
  // coordinates.
  u.read(), v.read(), readAll(points, 3 * u.pointCount * v.pointCount), readAll(weights, u.pointCount * v.pointCount);
  exporter.DeleteNurbsSurfaceData(points, weights, u.values, u.mults, v.values, v.mults);
}

/// Any identifier that a translator might hand back: the real one, its key under another tag, a released or made-up
/// key, the address of a point, or nothing. A point's identifier holds an address, so only real points get that tag.
VELMIdentifier readIdentifier(Input& in, const VELMGeometryExporter& exporter, const VELMIdentifier& real) {
  // Static, because the identifier keeps only the address and is used after this function has
  // returned.
  static const VELMPoint3D kPoint(1, 2, 3);
  const char* const tags[] = {VELMGeometryExporter::VELMGeometryTypeSurface,
                              VELMGeometryExporter::VELMGeometryTypeCurve, VELMGeometryExporter::VELMGeometryTypePCurve,
                              "", "Garbage"};
  const char* const tag = tags[in.byte() % std::size(tags)];
  const VELMRepresentation* const owner = in.oneIn(8) ? nullptr : &exporter;
  switch (in.between(0, 7)) {
    case 0: return {real.GetKey(), tag, owner, real.GetClassWord().c_str()};
    // A shift of 0 keeps the key but still leaves out the class word; any other may land on a
    // neighbour's key or on none.
    case 1: return {real.GetKey() + in.between(-2, 2), tag, owner, nullptr};
    case 2: {
      // The first byte read ends up highest. Once the input has run out, the key is 0.
      std::uint64_t key = 0;
      for (int i = 0; i < 8; ++i) key = key << 8 | static_cast<std::uint64_t>(in.byte());
      return {key, tag, owner, "Garbage"};
    }
    case 3: return {in.flag() ? &kPoint : nullptr, VELMGeometryExporter::VELMGeometryTypePoint, owner, nullptr};
    case 4: return {};
    // Cases 5 to 7 end here, so the real identifier comes back three times in eight or more.
    default: return real;
  }
}

/// Puts every query to the entity, whatever its kind, and follows the identifiers that come back.
void query(Input& in, VELMGeometryExporter& exporter, VELMIdentifier id) {
  // One set of results serves all the queries, since almost nothing here looks at them; `count`
  // alone is passed on, to release the arrays of an intersection curve.
  double p[3], x[3], z[3], a = 0, b = 0, c = 0, many[4][16] = {};
  int count = 0;
  bool sense = false, other = false;
  VELM3DCurveType curveType{};
  VELM2DCurveType pcurveType{};
  VELMSurfaceType surfaceType{};
  VELMToroidalSurfaceType torusType{};
  VELMBlendConvexity convexity{};
  // Moves on only to a valid identifier, so that later steps still have an entity to ask about
  // when a query found nothing.
  const auto follow = [&](const VELMIdentifier& next) {
    if (next.IsValid()) id = next;
  };
  in.takeSome({
      [&] { exportSpline<3>(exporter, id), exportSpline<2>(exporter, id), exportNet(exporter, id); },
      [&] {
        const double uv[] = {in.parameter({}), in.parameter({})};
        exporter.GetCurveEvalAtParam(id, uv[0], p, x);
        exporter.GetSurfaceEvalAtParam(id, uv, p, z);
      },
      [&] {
        exporter.GetCurveType(id, curveType);
        exporter.GetCurveParameterizationStatus(id, sense);
        exporter.GetCurveParameterization(id, a, b, sense);
        exporter.GetCurveDomain(id, p);
        exporter.GetCurveLimits(id, p, x);
        exporter.GetLinearCurveData(id, p, x);
        exporter.GetCircularCurveData(id, a, p, x, z);
        exporter.GetEllipticalCurveData(id, a, b, p, x, z);
        exporter.GetNurbsCurvHelixData(id, many[0], many[1], many[2], many[3], count, a, b);
        exporter.GetIntersectionCurveChartData(id, a, b);
        exporter.GetPCurveType(id, pcurveType);
        exporter.GetPCurveParameterization(id, a, b, sense);
        exporter.GetPCurveDomain(id, p);
        exporter.GetCartesianPointData(id, p);
      },
      [&] {
        VELMIdentifier left, right;
        double* points = nullptr;
        double** parameters = nullptr;
        double** tangents = nullptr;
        // The arrays are released only after success. The two identifiers are followed either way,
        // as `follow` ignores those that are not valid.
        if (exporter.GetIntersectionCurveData(id, left, right, count, points, parameters, tangents, sense, other, a,
                                              b) == VELMResult::Ok)
          exporter.DeleteIntersectionCurveData(count, points, parameters, tangents);
        follow(in.flag() ? left : right);
      },
      [&] {
        VELMIdentifier surface, pcurve;
        exporter.GetSPCurveData(id, surface, pcurve);
        follow(in.flag() ? surface : pcurve);
      },
      [&] {
        exporter.GetSurfaceType(id, surfaceType);
        exporter.GetSurfaceParameterizationStatus(id, sense);
        exporter.GetSurfaceParameterization(id, p[0], p[1], p[2], a, b, c, sense);
        exporter.GetSurfaceSpan(id, p, x);
        exporter.GetSurfaceExtendedSpan(id, many[0], many[1]);
        exporter.GetPlanarSurfaceData(id, p, x, z);
        exporter.GetSphericalSurfaceData(id, a, p, x, z);
        exporter.GetCylindricalSurfaceData(id, a, p, x, z);
        exporter.GetConicalSurfaceData(id, a, b, c, p, x, z);
        exporter.GetToroidalSurfaceData(id, a, b, torusType, p, x, z);
        exporter.GetNurbsSurfaceHelixData(id, many[0], many[1], many[2], count, a, b);
        exporter.GetRevolvedSurfaceProfileLimitsData(id, sense, p, a, other, x, b);
        exporter.GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(id, p, x);
      },
      [&] {
        VELMIdentifier first, second, spine;
        double radii[2] = {};
        exporter.GetConstantRadiusRollingBallBlendSurfaceData(id, first, second, spine, radii, convexity);
        follow(in.oneOf({first, second, spine}));
      },
      [&] {
        // The calls below write into `id`, so the surface is copied first; otherwise the second
        // query would be about the answer to the first. These results skip the test in `follow`.
        const VELMIdentifier surface = id;
        exporter.GetRevolvedSurfaceData(surface, p, z, x, id);
        exporter.GetExtrudedSurfaceData(surface, z, id);
        exporter.GetOffsetSurfaceData(surface, a, id);
      },
      [&] { id = readIdentifier(in, exporter, id); },
  });
}

// Builds a rolling-ball blend between two surfaces along a spine curve. The radii may be negative,
// as `number` mostly gives values from -4 to 4, and they need not agree with the convexity, which
// is drawn on its own.
Gk_BaseSurface3Handle readBlend(Input& in) {
  const double radii[] = {in.number(), in.number()};
  // Each call reads a surface, a flag and a map of its own, so the two supports are independent of
  // each other.
  const auto support = [&] { return Gk_Surface3Handle(Gk_Surface3::Create(readSurface(in), in.flag(), in.biMap())); };
  const VELMCurve3DHandle spine = VELMCurve3D::Create(readCurve<3>(in), nullptr);
  return new VELMConstRadiusRBBlend(support(), support(), spine, radii,
                                    in.oneOf({VELMConstRadiusRBBlendType::Convex, VELMConstRadiusRBBlendType::Concave,
                                              VELMConstRadiusRBBlendType::Unknown}));
}

}  // namespace

// The document is declared before the exporters that hold its address, so it outlives them. Both
// exporters are built whichever is used, and the plain one has no document one time in eight.
void exerciseExporter(Input& in) {
  VELMDocument document(in.oneOf({VELMUnit::Inch, VELMUnit::Millimeter, VELMUnit::Meter, VELMUnit::Unknown}));
  VELMGkGeometryExporter plain(in.oneIn(8) ? nullptr : &document);
  VELMGkScaledGeometryExporter scaled(&document);
  VELMGeometryExporter& exporter = in.flag() ? scaled : plain;
  // The identifier outlives its wrapper now and then, and so is released before the queries.
  const auto queryWrapper = [&](auto wrapper) {
    VELMIdentifier id;
    wrapper->GetIdentifier(&exporter, id);
    // The wrapper came by value and the caller keeps no handle, so this gives up the only one held
    // here while `id` still names the entity.
    if (in.oneIn(4)) wrapper = nullptr;
    // Which of the two maps is released does not depend on the wrapper's kind, so a curve may be
    // queried after the surface map has gone.
    if (in.oneIn(16)) in.flag() ? VELMCurve3D::ReleaseIdToCurveMap() : Gk_Surface3::ReleaseIdToSurfaceMap();
    query(in, exporter, id);
  };
  switch (in.between(0, 3)) {
    case 0: return queryWrapper(VELMCurve3DHandle(VELMCurve3D::Create(readCurve<3>(in), nullptr)));
    case 1: return queryWrapper(VELMCurve2DHandle(VELMCurve2D::Create(readCurve<2>(in), {})));
    case 2: return queryWrapper(Gk_Surface3Handle(Gk_Surface3::Create(readBlend(in), true, {})));
    default: return queryWrapper(Gk_Surface3Handle(Gk_Surface3::Create(readSurface(in), in.flag(), in.biMap())));
  }
}

void exercisePlugins(Input& in) {
  using Factory = VELMGeometryKernelUtilsFactory;
  const VELMUnit unit = in.oneOf({VELMUnit::Inch, VELMUnit::Millimeter, VELMUnit::Unknown});
  // The cast does not check that the enumeration names the value, and -1 is among those it may
  // get.
  const auto kind = [&] { return static_cast<Factory::KernelType>(in.between(-1, 4)); };
  const Factory::KernelType type = kind();
  VELMGeometryKernelUtils* utils = Factory::Create(unit, type);
  if (utils) {
    VELMIdentifier id;
    // The key is a bare byte, from 0 to 255. The identifier is passed on whether or not an object
    // was found.
    utils->GetObject(static_cast<std::uint32_t>(in.byte()), id);
    double a = 0, b = 0;
    utils->GetSurfaceParameterization(id, a, b);
  }
  // Keeps the address, whatever `Release` does to `utils`, so that it can be released again below.
  VELMGeometryKernelUtils* const copy = utils;
  // Half the time the kind is the one used for creation; otherwise it is drawn afresh and may not
  // match.
  Factory::Release(utils, in.flag() ? type : kind());
  // A second release of the same pointer, and one of nothing, are ignored.
  VELMGeometryKernelUtils* again = copy;
  if (in.flag()) Factory::Release(again, type);
  VELMGeometryKernelUtils* none = nullptr;
  Factory::Release(none, kind());
}
