#pragma once

#include <velm/base/VELMPoint.h>
#include <velm/base/gk_def.h>
#include <velm/export.h>

#include <vector>

class VELMSnapController2D;
class VELMSnapController3D;
class VELMSnapper2D;
class VELMSnapper3D;

namespace velm::detail {

template <int Dim>
using SnapControllerOf = ByDimension<Dim, VELMSnapController2D, VELMSnapController3D>;
template <int Dim>
using SnapperOf = ByDimension<Dim, VELMSnapper2D, VELMSnapper3D>;

/// The rules by which a computed value gives way to an exact one. A subclass may change the tolerances, which hold
/// for each coordinate on its own. A snap tells whether it took place, and otherwise changes nothing.
template <int Dim>
class VELM_GEOMETRY_API SnapController {
 public:
  virtual double getVecTol() const { return Dim == 2 ? Gk_Def::FuzzSnap : Gk_Def::FuzzReal; }
  virtual double getPosTol() const { return Gk_Def::FuzzSnap; }
  virtual bool isOrthoSnap() const { return true; }

  bool snapPos(const PointOf<Dim>& exact, PointOf<Dim>* point) const;
  /// Snaps onto the unit vector `exact`, each coordinate with the sign that fits. Failing that, and with
  /// isOrthoSnap(), a vector that is nearly orthogonal to `exact` becomes so.
  bool snapUnitVec(const PointOf<Dim>& exact, PointOf<Dim>* vector) const;
};

/// Knows an exact object and snaps values onto it by its controller's rules; this root knows none. The controller is
/// not owned, and without one nothing snaps.
template <int Dim>
class VELM_GEOMETRY_API Snapper {
 public:
  Snapper() = default;
  Snapper(const Snapper&) = default;
  Snapper& operator=(const Snapper&) = default;
  virtual ~Snapper() = default;

  virtual SnapControllerOf<Dim>* getCntl() const { return m_controller; }
  virtual void setCntl(SnapControllerOf<Dim>* controller) { m_controller = controller; }
  virtual bool snapPoint(PointOf<Dim>* /*point*/) const { return false; }
  virtual bool snapUnitVector(PointOf<Dim>* /*vector*/) const { return false; }

 protected:
  /// The controller's snapPos(), if there is a controller.
  bool snapOnto(const PointOf<Dim>& exact, PointOf<Dim>* point) const;

 private:
  SnapControllerOf<Dim>* m_controller = nullptr;
};

}  // namespace velm::detail

class VELMSnapController2D : public velm::detail::SnapController<2> {};
class VELMSnapController3D : public velm::detail::SnapController<3> {};
class VELMSnapper2D : public velm::detail::Snapper<2> {};
class VELMSnapper3D : public velm::detail::Snapper<3> {};

namespace velm::detail {

/// Snaps vectors to one direction, which must be given as a unit vector.
template <int Dim>
class VELM_GEOMETRY_API UnitVectorSnapper : public SnapperOf<Dim> {
 public:
  explicit UnitVectorSnapper(const PointOf<Dim>& direction) : m_direction(direction) {}

  bool snapUnitVector(PointOf<Dim>* vector) const override;

 private:
  PointOf<Dim> m_direction;
};

/// Hands a value through all of its members, each seeing what the others left, and tells whether any snapped. In 3D
/// the last pushed comes first, in 2D the first. A stack owns its members and cannot be copied.
template <int Dim>
class VELM_GEOMETRY_API SnapperStack : public SnapperOf<Dim> {
 public:
  SnapperStack() = default;
  SnapperStack(const SnapperStack&) = delete;
  SnapperStack& operator=(const SnapperStack&) = delete;
  ~SnapperStack() override;

  /// Reaches the present members, not those pushed later.
  void setCntl(SnapControllerOf<Dim>* controller) override;
  bool snapPoint(PointOf<Dim>* point) const override;
  bool snapUnitVector(PointOf<Dim>* vector) const override;

  /// Takes over a snapper made with `new`. Null takes a place and does nothing.
  void push(SnapperOf<Dim>* member) { m_members.push_back(member); }
  /// Gives up the last member, if there is one, WITHOUT deleting it.
  void pop();

 private:
  std::vector<SnapperOf<Dim>*> m_members;
};

}  // namespace velm::detail

class VELMUnitVectorSnapper2D : public velm::detail::UnitVectorSnapper<2> {
 public:
  using UnitVectorSnapper::UnitVectorSnapper;
};

class VELMUnitVectorSnapper3D : public velm::detail::UnitVectorSnapper<3> {
 public:
  using UnitVectorSnapper::UnitVectorSnapper;
};

class VELMSnapperStack2D : public velm::detail::SnapperStack<2> {};
class VELMSnapperStack3D : public velm::detail::SnapperStack<3> {};

/// Snaps points to one point.
class VELMPointSnapper3D : public VELMSnapper3D {
 public:
  explicit VELMPointSnapper3D(const VELMPoint3D& exact) : m_exact(exact) {}

  bool snapPoint(VELMPoint3D* point) const override { return snapOnto(m_exact, point); }

 private:
  VELMPoint3D m_exact;
};

/// Measures how far two unit vectors are from being orthogonal, and makes them so.
class VELMUnitVectorOrthogonalSnapper3D {
 public:
  VELMUnitVectorOrthogonalSnapper3D(const VELMPoint3D& a, const VELMPoint3D& b, double tol)
      : m_dot(a * b), m_snapped(std::abs(m_dot) < tol) {}

  bool isSnapped() const { return m_snapped; }
  /// Takes the measured multiple of `a` off `vector`, whether isSnapped() or not.
  void apply(const VELMPoint3D& a, VELMPoint3D* vector) const { *vector -= a * m_dot; }

 private:
  double m_dot;
  bool m_snapped;
};
