/*
 * Puts a linear change of parameter between callers and a base curve, so that one curve can be
 * traversed at another speed, from another origin or backwards. MappedCurve takes parameters and
 * ranges to the base, calls it, and brings parameters, derivatives and B-splines back outward. The
 * 3D and 2D wrappers add creation, copying and lifetime, for which they share static registries
 * keyed by the base's persistent identifier. A 3D wrapper may also live outside its registry, and
 * a flag decides how it is released.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMCurve.h>

#include "curve/parameter_change.h"
#include "curve/registry.h"

namespace {

// On a copy, because a host's own kind of curve may hand out the storage that it lives on.
template <class Def>
Def reparametrized(const Def& def, const Gk_LinMap& map) {
  Def copy = def.Copy();
  copy.apply(map);
  return copy;
}

}  // namespace

namespace velm::detail {

template <int Dim>
void MappedCurve<Dim>::negate() {
  // The map runs from the base outward in 2D and towards the base in 3D, so the sign goes on
  // opposite sides. A map of scale 2 and shift 3 becomes -2x - 3 in 2D and -2x + 3 in 3D.
  m_map.compose(Gk_LinMap(-1, 0), /*after=*/Dim == 2);
}

// The base fills the record with respect to its own parameter, and the chain rule then converts
// it. The point itself is the same in both parameters.
template <int Dim>
auto MappedCurve<Dim>::eval(double t, Derivatives* derivatives) const -> Point {
  const Point point = m_base->eval(toBase(t), derivatives);
  // A map of scale 1, the common one, leaves the derivatives as they are.
  if (derivatives && m_map.scale() != 1) derivatives->apply(outward());
  return point;
}

template <int Dim>
double MappedCurve<Dim>::invert(const Point& point, Derivatives* derivatives) const {
  const double u = m_base->invert(point, derivatives);
  if (derivatives && m_map.scale() != 1) derivatives->apply(outward());
  return fromBase(u);
}

template <int Dim>
double MappedCurve<Dim>::invertNewton(const Point& point, Derivatives* derivatives, double start) const {
  // The start has to be translated too, because the base iterates in its own parameter.
  const double u = m_base->invertNewton(point, derivatives, toBase(start));
  if (derivatives) derivatives->apply(outward());
  return fromBase(u);
}

template <int Dim>
bool MappedCurve<Dim>::snapToPoint(const Point& point, double t) {
  return m_base->snapToPoint(point, toBase(t));
}

template <int Dim>
double MappedCurve<Dim>::length(const Gk_Domain& range) const {
  // A change of parameter does not alter arc length, so only the range is converted.
  return m_base->length(toBase(range));
}

template <int Dim>
Gk_Domain MappedCurve<Dim>::principalRange() const {
  return m_base->principalRange().apply(outward());
}

template <int Dim>
VELMResult MappedCurve<Dim>::GetBoundingBox(const Gk_Domain& range, VELMBox<Dim>& box) const {
  return m_base->GetBoundingBox(toBase(range), box);
}

template <int Dim>
BSplineDefOf<Dim> MappedCurve<Dim>::bspline(const Gk_Domain& range, double tolerance, double* error) const {
  // Tolerance and error pass through unchanged, as the map moves knots and no points.
  return reparametrized(m_base->bspline(toBase(range), tolerance, error), outward());
}

template <int Dim>
void MappedCurve<Dim>::traverse(CurveCallbackOf<Dim>* visitor) const {
  // The visitor needs the map before the base hands over its definition, which is in the base's
  // parameter.
  if (visitor) visitor->apply(m_map);
  if (m_base.IsValid()) m_base->traverse(visitor);
}

template <int Dim>
void MappedCurve<Dim>::dump(VELMStreamFormatter& out) const {
  out << m_map;
  m_base->dump(out);
}

template class MappedCurve<2>;
template class MappedCurve<3>;

}  // namespace velm::detail

// The map is used only when a new wrapper is made. If one is already registered for this base, it
// is returned with the map it has.
VELMCurve3D* VELMCurve3D::Create(const VELMBaseCurve3DHandle& base, const Gk_LinMap* map) {
  if (!VELM_CHECK(base.IsValid(), "VELMCurve3D", "a wrapper needs a base curve, and the handle given is empty"))
    return nullptr;
  return _mapIdToCurve.findOrAdd(base->GetPersistentIdentifier(),
                                 [&] { return new VELMCurve3D(base, map ? *map : base->GetParamMap(), true); });
}

// An empty base is accepted here, and gets a default map because there is no curve to ask.
VELMCurve3D* VELMCurve3D::CreateNotShared(const VELMBaseCurve3DHandle& base, const Gk_LinMap* map) {
  if (map) return new VELMCurve3D(base, *map, false);
  return new VELMCurve3D(base, base.IsValid() ? base->GetParamMap() : Gk_LinMap(), false);
}

VELMCurve3D* VELMCurve3D::Get(std::uint64_t key) { return _mapIdToCurve.find(key); }

void VELMCurve3D::ReleaseIdToCurveMap() { _mapIdToCurve.clear(); }

VELMCurve3D::~VELMCurve3D() {
  // An unshared wrapper has no entry to remove, and its base may be empty, so the flag must be
  // tested before the base is used.
  if (m_shared) _mapIdToCurve.remove(m_base->GetPersistentIdentifier(), this);
}

void VELMCurve3D::RaiseReference() { _mapIdToCurve.raise(this); }

void VELMCurve3D::LowerReference() {
  if (m_shared)
    _mapIdToCurve.lower(this);
  else
    velm::detail::lowerUnregistered(this);
}

// The duplicate is registered under the identifier of the cloned base, whereas clone() makes one
// that stays out of the registry. Both hand on this wrapper's own map, and give an empty handle if
// the base cannot be cloned.
VELMCurve3DHandle VELMCurve3D::Copy() const {
  const VELMBaseCurve3DHandle base = m_base->clone();
  return base.IsValid() ? Create(base, &m_map) : nullptr;
}

VELMBaseCurve3DHandle VELMCurve3D::clone() const {
  const VELMBaseCurve3DHandle base = m_base->clone();
  return base.IsValid() ? CreateNotShared(base, &m_map) : nullptr;
}

VELMBSplineDef3D VELMCurve3D::GetReversedBspline(const Gk_Domain& range, double tolerance) const {
  // The range is read in the reversed parameter. The temporary is unshared, so its destructor
  // leaves the registry alone.
  return VELMCurve3D(m_base, Gk_LinMap(m_map).negate(), false).bspline(range, tolerance, nullptr);
}

bool VELMCurve3D::GetParamScale(double& scale) const {
  scale = m_map.scale();
  return true;
}

bool VELMCurve3D::GetParamShift(double& shift) const {
  shift = m_map.shift();
  return true;
}

void VELMCurve3D::apply(const VELMMorph3D& morph) {
  if (!m_base.IsValid()) return;
  // The base itself is changed, and its parameter may change with it. Composing that change after
  // the map keeps outside parameters on the same points; the last argument is where the outside
  // parameter 0 falls on the base.
  m_map.compose(velm::detail::applyFollowingParameter(*m_base, morph, m_map.apply(0)), /*after=*/true);
}

VELMBSplineDef3D VELMCurve3D::bspline(double tolerance, double* error) const {
  return reparametrized(m_base->bspline(tolerance, error), outward());
}

void VELMCurve3D::SetDomain(const Gk_Domain& domain) {
  if (m_base.IsValid()) m_base->SetDomain(domain);
}

VELMCurve2D* VELMCurve2D::Create(const VELMBaseCurve2DHandle& base, Gk_LinMap map) {
  if (!VELM_CHECK(base.IsValid(), "VELMCurve2D", "a wrapper needs a base curve, and the handle given is empty"))
    return nullptr;
  return _mapIdToPCurve.findOrAdd(base->GetPersistentIdentifier(), [&] { return new VELMCurve2D(base, map); });
}

VELMCurve2D* VELMCurve2D::Get(std::uint64_t key) { return _mapIdToPCurve.find(key); }

void VELMCurve2D::ReleaseIdToPCurveMap() { _mapIdToPCurve.clear(); }

// No flag exists in 2D: a wrapper made by clone() was never registered but ends here too, so the
// identifier alone would not tell which wrapper is going.
VELMCurve2D::~VELMCurve2D() { _mapIdToPCurve.remove(m_base->GetPersistentIdentifier(), this); }

void VELMCurve2D::RaiseReference() { _mapIdToPCurve.raise(this); }

void VELMCurve2D::LowerReference() { _mapIdToPCurve.lower(this); }

VELMCurve2DHandle VELMCurve2D::Copy() const {
  const VELMBaseCurve2DHandle base = m_base->clone();
  return base.IsValid() ? Create(base, m_map) : nullptr;
}

VELMBaseCurve2DHandle VELMCurve2D::clone() const {
  const VELMBaseCurve2DHandle base = m_base->clone();
  return base.IsValid() ? new VELMCurve2D(base, m_map) : nullptr;
}
