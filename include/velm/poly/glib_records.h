// The small records that the piecewise-polynomial classes hand in and out. Copies are deep. In the blocks of points,
// each point's coordinates stand together, and a block that is given no values is all zero.
#pragma once

#include <velm/poly/glib_point.h>

#include <vector>

/// The start and end of a parameter interval, or the minimum and maximum of a coordinate.
class GLIB_Interval {
 public:
  GLIB_Interval() = default;
  GLIB_Interval(double first, double second) : m_First(first), m_Second(second) {}

  double m_First = 0;
  double m_Second = 0;
};

/// A rectangle of surface parameters.
class GLIB_UVBox {
 public:
  /// From the low corner and the high corner, which is not the order of the members.
  GLIB_UVBox(double uMin, double vMin, double uMax, double vMax)
      : m_UMin(uMin), m_UMax(uMax), m_VMin(vMin), m_VMax(vMax) {}

  double m_UMin;
  double m_UMax;
  double m_VMin;
  double m_VMax;
};

/// Points of one dimension. As the coefficients of an arc, point i belongs to the i-th power.
struct VELM_GEOMETRY_API GLIB_Point_Array {
  GLIB_Point_Array(int dim, int count);

  int m_Dim;
  int m_Count;
  std::vector<double> m_Data;
};

/// The `degree + 1` control points of a Bezier segment.
struct VELM_GEOMETRY_API GLIB_Bez_CntrPts {
  /// `points` may be null.
  GLIB_Bez_CntrPts(int degree, int dim, const double* points);

  /// The origin, and a report, for a point that does not exist.
  GLIB_Point GetPoint(int i) const;
  /// Refuses a point of another dimension. An index out of range is refused too, and reported.
  bool SetPoint(const GLIB_Point& point, int i);

  int m_Degree;
  int m_Dim;
  std::vector<double> m_Points;
};

/// The control net of a Bezier patch. Whoever fills or reads it says which index runs fastest.
struct VELM_GEOMETRY_API GLIB_Bez_CntrMat {
  /// `points` may be null.
  GLIB_Bez_CntrMat(int uDegree, int vDegree, int dim, const double* points);

  int m_UDegree;
  int m_VDegree;
  int m_Dim;
  std::vector<double> m_Points;
};
