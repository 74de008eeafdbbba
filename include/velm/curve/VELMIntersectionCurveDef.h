#pragma once

#include <velm/base/VELMPoint.h>
#include <velm/base/VELMVector.h>
#include <velm/curve/VELMHandle.h>

#include <optional>
#include <vector>

/// A sample of an intersection curve, with its parameter and tangent where they are known. Copies are deep.
class VELMIntersectionCurvePoint {
 public:
  VELMIntersectionCurvePoint() = default;
  /// Copies what the pointers point to; either may be null.
  VELMIntersectionCurvePoint(const VELMPoint3D& position, const double* param, const VELMVector* tangent)
      : m_position(position) {
    if (param) m_param = *param;
    if (tangent) m_tangent = *tangent;
  }

  const VELMPoint3D& GetPosition() const { return m_position; }
  /// Null when the point has none.
  const double* GetParam() const { return m_param ? &*m_param : nullptr; }
  double* GetParam() { return m_param ? &*m_param : nullptr; }
  const VELMVector* GetTangent() const { return m_tangent ? &*m_tangent : nullptr; }
  VELMVector* GetTangent() { return m_tangent ? &*m_tangent : nullptr; }

 private:
  VELMPoint3D m_position;
  std::optional<double> m_param;
  std::optional<VELMVector> m_tangent;
};

/// How an intersection curve ends. Copies are deep.
class VELMIntersectionCurveLimit {
 public:
  static constexpr char kPlain = 'L';
  /// The curve is closed when both its limits are of this type.
  static constexpr char kClosing = 'H';
  /// The limit's own point ends the curve.
  static constexpr char kEndPoint = 'T';

  VELMIntersectionCurveLimit() = default;
  /// The limit's point is a copy of `*point`, or none. The second argument is NOT READ.
  VELMIntersectionCurveLimit(char type, const VELMIntersectionCurvePoint&, const VELMIntersectionCurvePoint* point)
      : m_type(type) {
    SetPoint(point);
  }

  char GetType() const { return m_type; }
  void SetType(char type) { m_type = type; }
  /// Null when the limit has none.
  const VELMIntersectionCurvePoint* GetPoint() const { return m_point ? &*m_point : nullptr; }
  /// Takes a copy; null changes nothing.
  void SetPoint(const VELMIntersectionCurvePoint* point) {
    if (point) m_point = *point;
  }

 private:
  char m_type = kPlain;
  std::optional<VELMIntersectionCurvePoint> m_point;
};

/// The intersection of two surfaces, given by samples. The library carries it and does not evaluate it. Copies have
/// points and limits of their own, and share the surfaces.
class VELMIntersectionCurveDef3D {
 public:
  void AddPoint(const VELMIntersectionCurvePoint& point) { m_points.push_back(point); }
  int GetNumPoints() const { return static_cast<int>(m_points.size()); }
  /// The index is not tested.
  VELMIntersectionCurvePoint GetPointAt(int i) const { return m_points[i]; }

  const VELMIntersectionCurveLimit& GetStartLimit() const { return m_startLimit; }
  const VELMIntersectionCurveLimit& GetEndLimit() const { return m_endLimit; }
  void SetStartLimit(const VELMIntersectionCurveLimit& limit) { m_startLimit = limit; }
  void SetEndLimit(const VELMIntersectionCurveLimit& limit) { m_endLimit = limit; }

  void GetLeftSurface(Gk_Surface3Handle& surface) const { surface = m_leftSurface; }
  void GetRightSurface(Gk_Surface3Handle& surface) const { surface = m_rightSurface; }
  void SetLeftSurface(const Gk_Surface3Handle& surface) { m_leftSurface = surface; }
  void SetRightSurface(const Gk_Surface3Handle& surface) { m_rightSurface = surface; }

  /// Two numbers that the exporter hands on as the curve's chart data; 1 and 0 by default.
  void GetParamInfo(double& first, double& second) const {
    first = m_paramInfo[0];
    second = m_paramInfo[1];
  }
  void SetParamInfo(double first, double second) {
    m_paramInfo[0] = first;
    m_paramInfo[1] = second;
  }

  /// Both are -1 by default.
  void GetStartEndPointsTolerance(double& start, double& end) const {
    start = m_startTolerance;
    end = m_endTolerance;
  }
  void SetStartEndPointsTolerance(double start, double end) {
    m_startTolerance = start;
    m_endTolerance = end;
  }

  bool IsClosed() const {
    constexpr char kClosing = VELMIntersectionCurveLimit::kClosing;
    return m_startLimit.GetType() == kClosing && m_endLimit.GetType() == kClosing;
  }
  /// Closed, with exactly the same tangent at the first and the last point. False without points.
  bool IsPeriodic() const {
    if (!IsClosed() || m_points.empty()) return false;
    const VELMVector *first = m_points.front().GetTangent(), *last = m_points.back().GetTangent();
    return first && last && *first == *last;
  }

 private:
  std::vector<VELMIntersectionCurvePoint> m_points;
  VELMIntersectionCurveLimit m_startLimit;
  VELMIntersectionCurveLimit m_endLimit;
  Gk_Surface3Handle m_leftSurface;
  Gk_Surface3Handle m_rightSurface;
  double m_paramInfo[2] = {1, 0};
  double m_startTolerance = -1;
  double m_endTolerance = -1;
};
