// VELMGkGeometryExporter: curves and parameter curves.
#include <velm/curve/VELMBSCurve.h>
#include <velm/curve/VELMCurve.h>
#include <velm/curve/VELMGkCurveCallBack.h>
#include <velm/curve/VELMPeriodicCurve3D.h>
#include <velm/exporter/VELMGkGeometryExporter.h>
#include <velm/surface/gk_surface.h>

#include <cmath>
#include <vector>

#include "curve/principal_axes.h"
#include "exporter/caller_arrays.h"
#include "exporter/kept_definition.h"

using namespace velm::detail;

namespace {

using Keeper = VELMGkCurveCallBack3D;
using velm::detail::PrincipalAxes;

// Answers queries about curves and parameter curves, each named by an identifier whose key
// `GetCurve` or `GetPCurve` turns into a wrapper. A query copies the definition kept under the
// wrapper, or converts the curve to a B-spline, checks that its numbers are usable, and then fills
// the caller's variables. The numbers describe the curve under the wrappers, so a caller needs
// `GetCurveParameterization` to relate them to the wrapper's own parameter. Point, knot and weight
// arrays pass to the caller, who gives them back through the matching Delete query.
VELM3DCurveType exportedType(VELMCurveType::Enum type) {
  switch (type) {
    case VELMCurveType::Line: return VELM3DCurveType::Linear;
    case VELMCurveType::Ellipse: return VELM3DCurveType::Elliptical;
    case VELMCurveType::Circle: return VELM3DCurveType::Circular;
    case VELMCurveType::BSpline: return VELM3DCurveType::Nurbs;
    case VELMCurveType::Intersection: return VELM3DCurveType::Intersection;
    case VELMCurveType::SPCurve: return VELM3DCurveType::SPCurve;
    default: return VELM3DCurveType::Unknown;
  }
}

// The curve under a wrapper and all the wrappers and periodic views that it wraps in turn: the one whose numbers the
// data queries give, and the map from the wrapper's parameter to its. A view's parameter is that of the curve it
// repeats, so the maps of the wrappers under it lead on as those above it do; the first view met is kept, with its
// period in the parameter of the curve found.
struct Definition {
  // Borrowed from the wrapper that holds it, and null when the innermost wrapper has no base.
  const VELMBaseCurve3D* curve;
  Gk_LinMap map;
  const VELMPeriodicCurve3D* view = nullptr;
  Gk_Domain period;
};

// Peels off one layer a turn until neither cast fits. A null base fits neither, so it ends the
// loop too and leaves `curve` null. The maps add up on the way: an outer 2t + 1 over an inner 3s
// takes t = 1 to 3 and then to 9.
Definition definitionOf(const VELMCurve3D& curve) {
  Definition found{curve.getBase().get(), curve.getMap(), nullptr, {}};
  // Only the maps met below the first view, because the view's period is given in the parameter of
  // the curve directly under it, which the wrappers above do not affect.
  Gk_LinMap underView;
  for (;;) {
    if (const auto* inner = dynamic_cast<const VELMCurve3D*>(found.curve)) {
      found.map.compose(inner->getMap(), true);
      if (found.view) underView.compose(inner->getMap(), true);
      found.curve = inner->getBase().get();
    } else if (const auto* view = dynamic_cast<const VELMPeriodicCurve3D*>(found.curve)) {
      // A view nested in another is stepped through without replacing the first, whose period is
      // the one that the outer wrapper repeats.
      if (!found.view) found.view = view;
      found.curve = view->getBase().get();
    } else {
      break;
    }
  }
  // Has to wait for the end of the loop, when `underView` holds every map between the view and the
  // curve found. Without a view the period stays as it was constructed.
  if (found.view) found.period = Gk_Domain(found.view->principalRange()).apply(underView);
  return found;
}

// Whether an ellipse's numbers describe it: a flat one has no normal, or a minor radius lost in the rounding of the
// major one.
bool describes(const VELMEllipseDef3D& def, const PrincipalAxes& axes) {
  // The bound on the minor radius is relative, so size alone rules out no ellipse: a major radius
  // of 1000 asks for a minor one above 1000 times `Gk_Def::FuzzReal`. A NaN fails the tests as
  // well.
  const double minorRadius = axes.minor.Length();
  return def.center().IsFinite() && isDirection(axes.major.Normalize()) &&
         isDirection(axes.major.VectorProduct(axes.minor).Normalize()) && std::isfinite(minorRadius) &&
         minorRadius > Gk_Def::FuzzReal * axes.major.Length();
}

// The map from the wrapper's parameter to the one in which the data queries describe its curve. A line runs at unit
// speed along its direction, as its data do; an ellipse's data give its principal axes, whose angle lags its own by
// their phase.
Gk_LinMap toDescribed(const VELMCurve3D& curve) {
  // Curves of other types, and an ellipse whose definition cannot be copied, keep the plain map.
  const Gk_LinMap map = definitionOf(curve).map;
  VELMEllipseDef3D ellipse;
  if (curve.GetVELMCurveType() != VELMCurveType::Ellipse ||
      copyKeptDefinition<Keeper>(&curve, &Keeper::getEllipseDef, ellipse) != VELMResult::Ok)
    return map;
  const PrincipalAxes axes(ellipse);
  // With scale 1, shift 0.5 and phase 0.2 the new shift is 0.3: parameter 0 lies at 0.5 in the
  // ellipse's own angle and at 0.3 from its major axis. An ellipse that `describes` refuses gets
  // no correction, as the data query gives no axes for it either.
  return describes(ellipse, axes) ? Gk_LinMap(map.scale(), map.shift() - axes.phase) : map;
}

// The B-spline form of the curve under the wrappers, in the described parameter: over its principal range, and for
// a line over the part where the wrapper's parameter runs from 0 to 1.
VELMBSplineDef3D splineForm(const VELMCurve3D& curve) {
  // Failure is told by an empty definition, which `GetNurbsCurveDef` recognises by its degree
  // below 1.
  const Definition definition = definitionOf(curve);
  if (!definition.curve) return {};
  const VELMBaseCurve3D& inner = *definition.curve;
  // The first attempt converts within a tolerance and names no range. A degree below 1 means that
  // it gave no spline, and the range is then worked out here and passed in.
  VELMBSplineDef3D form = inner.bspline(Gk_Def::FuzzPos, nullptr);
  if (form.degree() < 1) {
    // A line with scale 2 and shift 3 is cut from 3 to 5, the values that its wrapper reaches at 0
    // and 1.
    const Gk_Domain range = inner.GetVELMCurveType() == VELMCurveType::Line ? Gk_Domain(0, 1).apply(definition.map)
                                                                            : inner.principalRange();
    // An unbounded range cannot be spanned by finite knots.
    if (!range.isFinite()) return {};
    form = inner.bspline(range);
    if (!form.isWellFormed()) return {};  // a line without a direction has no proper knots
  }
  return form;
}

// One period of a periodic view's definition, flagged as periodic; nothing when the curve does not close over it. An
// ellipse's form runs over its whole turn in a parameter of its own, so it serves only a view that repeats that turn.
// Every other form is in its curve's parameter, a converted one as much as a B-spline's own.
VELMBSplineDef3D periodicForm(const VELMBSplineDef3D& def, const Gk_Domain& period, const VELMBaseCurve3D& curve,
                              bool isEllipse) {
  // An empty form from a failed conversion passes straight through as empty, so the caller needs
  // no test before this call.
  if (def.degree() < 1 || !period.isFinite()) return {};
  if (isEllipse) {
    // The tolerance grows with the turn but never falls below `Gk_Def::FuzzKnot` itself: a turn of
    // 0.5 is still compared to within 1 times that value. The negated test also refuses a NaN
    // length.
    const double turn = curve.principalRange().length();
    if (!(std::abs(period.length() - turn) <= Gk_Def::FuzzKnot * std::max(1.0, turn))) return {};
  } else if (!def.domain().isContained(period)) {
    return {};
  }
  VELMBSplineDef3D form = def;
  // Cutting is needed only when the form covers more than one period. A definition over 0 to 10
  // with a period of 2 to 6 is cut to 2 to 6, while one already over 2 to 6 is used as it is.
  if (!isEllipse && !def.domain().isSame(period)) {
    VELMBSCurve3D piece{VELMBSCurveDef3D(def)};
    piece.subset(period);
    form = piece.bspline(period);
  }
  // Checked after the cut, since a piece of a closed curve need not be closed itself. Flagging an
  // open form as periodic would join ends that do not meet.
  if (!form.isPeriodic() && !form.controlPoints().isClosed()) return {};
  // Copied before the flag is set, so that the flag lands on this form alone and not on data that
  // `def` or the cut piece may share with it.
  form = form.Copy();
  form.setPeriodicFlag(true);
  return form;
}

// `forward` is true whatever the map is, so a reversal shows only in the sign of `scale`.
VELMResult writeMap(const Gk_LinMap& map, double& scale, double& shift, bool& forward) {
  scale = map.scale();
  shift = map.shift();
  forward = true;
  return VELMResult::Ok;
}

// Gives the domain in the wrapper's own parameter, low end first, and not in the one that the data
// queries use. Without a curve, `range` keeps its old values.
template <class Curve>
VELMResult writeDomain(const Curve* curve, double range[2]) {
  if (!curve) return VELMResult::Failure;
  write(curve->getDomain(), range);
  return VELMResult::Ok;
}

// Serves curves and parameter curves alike. The outputs are written only after the checks have
// passed and all the arrays exist, so a failure leaves the caller's variables alone.
template <int Dim>
VELMResult writeNurbs(const BSplineDef<Dim>& def, int& degree, int& count, double*& points, int& knotCount,
                      double*& knots, int*& multiplicities, double*& weights, VELMParamClosureType& closure) {
  // Knots that do not increase, or do not match the points, describe no curve, and the caller would take them as given.
  if (!def.isWellFormed() || !isFinite<Dim>(def.controlPoints())) return VELMResult::Failure;
  // Each distinct knot is listed once with its multiplicity: 0, 0, 0, 0, 1, 1, 1, 1 becomes a
  // count of 2, values 0 and 1, and multiplicities 4 and 4.
  KnotArrays knotArrays(def.knots());
  // A non-rational curve gets no weight array, and `weights` comes out null. Four points in space
  // take 12 coordinates, with weights kept apart from them.
  ControlArrays<Dim> controlArrays(def.controlPoints().size(), def.isRational());
  controlArrays.append(def.controlPoints());
  degree = def.degree();
  count = def.controlPoints().size();
  closure = closureOf(def.isPeriodic());
  knotArrays.release(knotCount, knots, multiplicities);
  controlArrays.release(points, weights);
  return VELMResult::Ok;
}

// Decides both which limits add a sample and what `startIsT` and `endIsT` report, so the flags and
// the points agree.
bool endsCurve(const VELMIntersectionCurveLimit& limit) {
  return limit.GetType() == VELMIntersectionCurveLimit::kEndPoint;
}

// The points between those of the limits that end the curve, which lose their tangents. None if such a limit has no
// point.
std::vector<VELMIntersectionCurvePoint> exportedPoints(const VELMIntersectionCurveDef3D& def) {
  // With 5 inner points, the result has 7 when both limits end the curve and 6 when only one does.
  // An empty result stands for failure.
  std::vector<VELMIntersectionCurvePoint> points;
  const auto addLimit = [&](const VELMIntersectionCurveLimit& limit) {
    const VELMIntersectionCurvePoint* point = limit.GetPoint();
    if (endsCurve(limit) && point) points.emplace_back(point->GetPosition(), point->GetParam(), nullptr);
    // False only for a limit that ends the curve and has no point. Any other limit adds nothing
    // and lets the work go on.
    return point || !endsCurve(limit);
  };
  if (!addLimit(def.GetStartLimit())) return {};
  for (int i = 0; i < def.GetNumPoints(); ++i) points.push_back(def.GetPointAt(i));
  if (!addLimit(def.GetEndLimit())) return {};
  return points;
}

// An array of pointers to single numbers, each of which may be missing.
class OptionalNumbers {
 public:
  // The pointers start out null, and a number that is never set stays so.
  explicit OptionalNumbers(std::size_t count) : m_pointers(makeCallerArray<double*>(count)), m_numbers(count) {}

  // Every number gets a block of its own, because `destroy` frees them one by one.
  void set(std::size_t i, double value) {
    m_numbers[i] = makeCallerArray<double>(1);
    m_numbers[i][0] = value;
  }

  // Allocates nothing, so ownership passes over without a failure halfway. The object is spent
  // afterwards, since its pointer array is gone.
  double** release() {
    for (std::size_t i = 0; i < m_numbers.size(); ++i) m_pointers[i] = m_numbers[i].release();
    return m_pointers.release();
  }

  // `count` must be the number of pointers that the array was made with: a smaller one leaks
  // numbers, a larger one reads past the end. A null array skips the loop.
  static void destroy(double**& pointers, std::ptrdiff_t count) {
    for (std::ptrdiff_t i = 0; pointers && i < count; ++i) deleteCallerArrays(pointers[i]);
    deleteCallerArrays(pointers);
  }

 private:
  CallerArray<double*> m_pointers;
  std::vector<CallerArray<double>> m_numbers;
};

void writeSamples(const std::vector<VELMIntersectionCurvePoint>& samples, double*& points, double**& parameters,
                  double**& tangents) {
  CallerArray<double> coords = makeCallerArray<double>(3 * samples.size());
  // Parameters have one slot for each sample, tangents three: component 1 of sample 2 is at 3 * 2
  // + 1 = 7.
  OptionalNumbers parameterArray(samples.size()), tangentArray(3 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    write(samples[i].GetPosition(), &coords[3 * i]);
    if (const double* parameter = samples[i].GetParam()) parameterArray.set(i, *parameter);
    // A sample without a tangent leaves its three slots null, and a tangent with fewer than three
    // components leaves the rest null.
    if (const VELMVector* tangent = samples[i].GetTangent())
      for (int j = 0; j < std::min(tangent->size(), 3); ++j) tangentArray.set(3 * i + j, (*tangent)[j]);
  }
  points = coords.release();
  parameters = parameterArray.release();
  tangents = tangentArray.release();
}

}  // namespace

VELMResult VELMGkGeometryExporter::GetLinearCurveDef(const VELMIdentifier& id, VELMLineDef3D& def) {
  return copyKeptDefinition<Keeper>(GetCurve(id.GetKey()), &Keeper::getLineDef, def);
}

VELMResult VELMGkGeometryExporter::GetEllipticalCurveDef(const VELMIdentifier& id, VELMEllipseDef3D& def) {
  return copyKeptDefinition<Keeper>(GetCurve(id.GetKey()), &Keeper::getEllipseDef, def);
}

VELMResult VELMGkGeometryExporter::GetSPCurveDef(const VELMIdentifier& id, VELMSPCurveDef3D& def) {
  return copyKeptDefinition<Keeper>(GetCurve(id.GetKey()), &Keeper::getSPCurveDef, def);
}

VELMResult VELMGkGeometryExporter::GetNurbsPCurveDef(const VELMIdentifier& id, VELMBSplineDef2D& def) {
  return copyKeptDefinition<VELMGkCurveCallBack2D>(GetPCurve(id.GetKey()), &VELMGkCurveCallBack2D::getBSplineDef, def);
}

// Gives a B-spline for curves of other types too, by conversion. `def` is written only on success.
VELMResult VELMGkGeometryExporter::GetNurbsCurveDef(const VELMIdentifier& id, VELMBSplineDef3D& def) {
  const VELMCurve3D* curve = GetCurve(id.GetKey());
  if (!curve) return VELMResult::Failure;
  VELM3DCurveType type = VELM3DCurveType::Unknown;
  VELMBSplineDef3D found;
  const bool converted = GetCurveType(id, type) == VELMResult::Ok && type != VELM3DCurveType::Nurbs;
  if (converted)
    found = splineForm(*curve);
  else
    copyKeptDefinition<Keeper>(curve, &Keeper::getBSplineDef, found);
  // A periodic view repeats its curve, and so must the form that a translator makes of it.
  if (const Definition definition = definitionOf(*curve); definition.view)
    found = periodicForm(found, definition.period, *definition.curve,
                         converted && (type == VELM3DCurveType::Elliptical || type == VELM3DCurveType::Circular));
  // The one test for every way to fail: a copy that left `found` empty, a conversion that gave
  // nothing, or a periodic view whose curve does not close.
  if (found.degree() < 1) return VELMResult::Failure;
  def = found;
  return VELMResult::Ok;
}

// An unknown key is no failure here: the result is Ok with the type Unknown, so callers have to
// look at the type. `GetPCurveType` does fail in that case.
VELMResult VELMGkGeometryExporter::GetCurveType(const VELMIdentifier& id, VELM3DCurveType& type) {
  const VELMCurve3D* curve = GetCurve(id.GetKey());
  type = curve ? exportedType(curve->GetVELMCurveType()) : VELM3DCurveType::Unknown;
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetCurveParameterizationStatus(const VELMIdentifier&, bool&) {
  return VELMResult::Failure;
}

// A key without a curve yields a default map and still Ok.
VELMResult VELMGkGeometryExporter::GetCurveParameterization(const VELMIdentifier& id, double& scale, double& shift,
                                                            bool& forward) {
  const VELMCurve3D* curve = GetCurve(id.GetKey());
  return writeMap(curve ? toDescribed(*curve) : Gk_LinMap(), scale, shift, forward);
}

VELMResult VELMGkGeometryExporter::GetCurveDomain(const VELMIdentifier& id, double range[2]) {
  return writeDomain(GetCurve(id.GetKey()), range);
}

VELMResult VELMGkGeometryExporter::GetLinearCurveData(const VELMIdentifier& id, double point[3], double direction[3]) {
  VELMLineDef3D def;
  if (const VELMResult failure = GetLinearCurveDef(id, def)) return failure;
  // The length of the direction is dropped, so (0, 0, 5) is given as (0, 0, 1). This matches the
  // unit speed that `toDescribed` counts on for lines.
  const VELMPoint3D unit = def.direction().Normalize();
  if (!def.rootPoint().IsFinite() || !isDirection(unit)) return VELMResult::Failure;
  write(def.rootPoint(), point);
  write(unit, direction);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetCircularCurveData(const VELMIdentifier& id, double& radius, double origin[3],
                                                        double xAxis[3], double zAxis[3]) {
  VELMEllipseDef3D def;
  if (const VELMResult failure = GetEllipticalCurveDef(id, def)) return failure;
  // Needed only to call the shared ellipse code; the major radius serves as the circle's radius.
  double minorRadius = 0;
  return GetEllipticalCurveData(def, radius, minorRadius, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetEllipticalCurveData(const VELMIdentifier& id, double& majorRadius,
                                                          double& minorRadius, double origin[3], double xAxis[3],
                                                          double zAxis[3]) {
  VELM3DCurveType type = VELM3DCurveType::Unknown;
  // Circles are turned away here and have to be asked for through `GetCircularCurveData`.
  if (GetCurveType(id, type) != VELMResult::Ok || type != VELM3DCurveType::Elliptical) return VELMResult::Failure;
  VELMEllipseDef3D def;
  if (const VELMResult failure = GetEllipticalCurveDef(id, def)) return failure;
  return GetEllipticalCurveData(def, majorRadius, minorRadius, origin, xAxis, zAxis);
}

VELMResult VELMGkGeometryExporter::GetEllipticalCurveData(const VELMEllipseDef3D& def, double& majorRadius,
                                                          double& minorRadius, double origin[3], double xAxis[3],
                                                          double zAxis[3]) {
  // Axes that are not at right angles are conjugate semi-diameters; the radii are those of the principal axes.
  const PrincipalAxes axes(def);
  // Comes before the first write, so a refused ellipse leaves all outputs untouched.
  if (!describes(def, axes)) return VELMResult::Failure;
  majorRadius = axes.major.Length();
  minorRadius = axes.minor.Length();
  write(def.center(), origin);
  write(axes.major.Normalize(), xAxis);
  // Taken as major times minor, so the angle rises from the major axis towards the minor one about
  // `zAxis`. Axes (3, 0, 0) and (0, 2, 0) give radii 3 and 2 and the normal (0, 0, 1).
  write(axes.major.VectorProduct(axes.minor).Normalize(), zAxis);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetNurbsCurveData(const VELMIdentifier& id, int& degree, int& count, double*& points,
                                                     int& knotCount, double*& knots, int*& multiplicities,
                                                     double*& weights, VELMParamClosureType& closure) {
  VELMBSplineDef3D def;
  if (const VELMResult failure = GetNurbsCurveDef(id, def)) return failure;
  return GetNurbsCurveData(def, degree, count, points, knotCount, knots, multiplicities, weights, closure);
}

VELMResult VELMGkGeometryExporter::GetNurbsCurveData(const VELMBSplineDef3D& def, int& degree, int& count,
                                                     double*& points, int& knotCount, double*& knots,
                                                     int*& multiplicities, double*& weights,
                                                     VELMParamClosureType& closure) {
  return writeNurbs(def, degree, count, points, knotCount, knots, multiplicities, weights, closure);
}

// Sets each pointer to null as it frees the block. The blocks must come from the exporter's own
// queries, which use the same memory manager.
VELMResult VELMGkGeometryExporter::DeleteNurbsCurveData(double*& points, double*& knots, int*& multiplicities,
                                                        double*& weights) {
  deleteCallerArrays(points, weights, knots, multiplicities);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetIntersectionCurveData(const VELMIdentifier& id, VELMIdentifier& left,
                                                            VELMIdentifier& right, int& count, double*& points,
                                                            double**& parameters, double**& tangents, bool& startIsT,
                                                            bool& endIsT, double& startTolerance,
                                                            double& endTolerance) {
  VELMIntersectionCurveDef3D def;
  copyKeptDefinition<Keeper>(GetCurve(id.GetKey()), &Keeper::getIntersectionCurveDef, def);
  const std::vector<VELMIntersectionCurvePoint> samples = exportedPoints(def);
  // Stands in for a test of the copy's result and also catches an ending limit without a point.
  // Nothing has been written to the caller yet.
  if (samples.empty()) return VELMResult::Failure;

  Gk_Surface3Handle surface;
  def.GetLeftSurface(surface);
  if (surface.IsValid()) surface->GetIdentifier(this, left);
  def.GetRightSurface(surface);
  if (surface.IsValid()) surface->GetIdentifier(this, right);
  def.GetStartEndPointsTolerance(startTolerance, endTolerance);
  startIsT = endsCurve(def.GetStartLimit());
  endIsT = endsCurve(def.GetEndLimit());
  // Includes the points of the limits, and is the count that `DeleteIntersectionCurveData` needs
  // back.
  count = static_cast<int>(samples.size());
  writeSamples(samples, points, parameters, tangents);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetIntersectionCurveChartData(const VELMIdentifier& id, double& scale,
                                                                 double& shift) {
  VELMIntersectionCurveDef3D def;
  const VELMResult result = copyKeptDefinition<Keeper>(GetCurve(id.GetKey()), &Keeper::getIntersectionCurveDef, def);
  // `scale` and `shift` keep their old values when there is no intersection definition.
  if (result == VELMResult::Ok) def.GetParamInfo(scale, shift);
  return result;
}

VELMResult VELMGkGeometryExporter::DeleteIntersectionCurveData(int count, double*& points, double**& parameters,
                                                               double**& tangents) {
  deleteCallerArrays(points);
  OptionalNumbers::destroy(parameters, count);
  // Widened before multiplying, since an int would overflow for large counts: 3 * 800,000,000 is
  // 2,400,000,000, above 2,147,483,647.
  OptionalNumbers::destroy(tangents, std::ptrdiff_t{3} * count);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetSPCurveData(const VELMIdentifier& id, VELMIdentifier& surface,
                                                  VELMIdentifier& pcurve) {
  VELMSPCurveDef3D def;
  if (const VELMResult failure = GetSPCurveDef(id, def)) return failure;
  Gk_Surface3Handle support;
  def.GetSurface(support);
  // A missing surface or parameter curve leaves its identifier as the caller passed it, and the
  // query still returns Ok.
  if (support.IsValid()) support->GetIdentifier(this, surface);
  VELMCurve2DHandle trace;
  def.GetPCurve(trace);
  if (trace.IsValid()) trace->GetIdentifier(this, pcurve);
  return VELMResult::Ok;
}

// `t` is in the wrapper's parameter. Where the first derivative is zero there is no direction, and
// `unitTangent` receives the zero that `Normalize()` gives, with the result still Ok.
VELMResult VELMGkGeometryExporter::GetCurveEvalAtParam(const VELMIdentifier& id, double t, double point[3],
                                                       double unitTangent[3]) {
  const VELMCurve3D* curve = GetCurve(id.GetKey());
  if (!curve) return VELMResult::Failure;
  VELMCurveDerivatives3D derivatives(2);
  write(curve->eval(t, &derivatives), point);
  write(derivatives[1].Normalize(), unitTangent);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetCurveLimits(const VELMIdentifier& id, double start[3], double end[3]) {
  const VELMCurve3D* curve = GetCurve(id.GetKey());
  if (!curve) return VELMResult::Failure;
  // Locals take the limits first, so `start` and `end` change only on success.
  VELMPoint3D first, last;
  if (const VELMResult failure = curve->GetLimits(first, last)) return failure;
  write(first, start);
  write(last, end);
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetPCurveType(const VELMIdentifier& id, VELM2DCurveType& type) {
  if (!GetPCurve(id.GetKey())) return VELMResult::Failure;
  // Every parameter curve is reported as a B-spline, the only form in which this exporter hands
  // out its data.
  type = VELM2DCurveType::Nurbs;
  return VELMResult::Ok;
}

VELMResult VELMGkGeometryExporter::GetPCurveParameterization(const VELMIdentifier& id, double& scale, double& shift,
                                                             bool& forward) {
  // The visitor collects the map while it traverses the curve. For an unknown key it visits
  // nothing, and its initial map is returned with Ok.
  VELMGkCurveCallBack2D visitor;
  if (const VELMCurve2D* curve = GetPCurve(id.GetKey())) curve->traverse(&visitor);
  return writeMap(visitor.getMap(), scale, shift, forward);
}

VELMResult VELMGkGeometryExporter::GetPCurveDomain(const VELMIdentifier& id, double range[2]) {
  return writeDomain(GetPCurve(id.GetKey()), range);
}

VELMResult VELMGkGeometryExporter::GetNurbsPCurveData(const VELMIdentifier& id, int& degree, int& count,
                                                      double*& points, int& knotCount, double*& knots,
                                                      int*& multiplicities, double*& weights,
                                                      VELMParamClosureType& closure) {
  // Unlike `GetNurbsCurveDef`, this path converts nothing: it needs a B-spline definition that can
  // be copied. Points have two coordinates, so 4 points fill 8 numbers.
  VELMBSplineDef2D def;
  if (const VELMResult failure = GetNurbsPCurveDef(id, def)) return failure;
  return writeNurbs(def, degree, count, points, knotCount, knots, multiplicities, weights, closure);
}

VELMResult VELMGkGeometryExporter::DeleteNurbsPCurveData(double*& points, double*& knots, int*& multiplicities,
                                                         double*& weights) {
  return DeleteNurbsCurveData(points, knots, multiplicities, weights);
}
