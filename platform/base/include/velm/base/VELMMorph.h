#pragma once

#include <velm/base/VELMPoint.h>

#include <array>
#include <cmath>

/// A linear map of the plane or of space; the identity by default.
template <int Dim>
class VELMAffine {
 public:
  using Point = velm::detail::PointOf<Dim>;

  VELMAffine() {
    for (int i = 0; i < Dim; ++i) m_rows[i][i] = 1;
  }

  /// The map that takes the axes to `columns`.
  static VELMAffine FromColumns(const std::array<Point, Dim>& columns) {
    VELMAffine affine;
    for (int i = 0; i < Dim; ++i)
      for (int j = 0; j < Dim; ++j) affine.m_rows[i][j] = columns[j][i];
    return affine;
  }

  const Point& GetRow(int i) const { return m_rows[i]; }

  Point operator*(const Point& point) const {
    Point image;
    for (int i = 0; i < Dim; ++i) image[i] = m_rows[i] * point;
    return image;
  }

  /// `first`, then this map.
  VELMAffine operator*(const VELMAffine& first) const {
    VELMAffine product;
    const VELMAffine transposed = FromColumns(first.m_rows);
    for (int i = 0; i < Dim; ++i) product.m_rows[i] = transposed * m_rows[i];
    return product;
  }

  double determinant() const { return m_rows[0] * cofactors(0); }

  VELMAffine inverse() const {
    std::array<Point, Dim> columns;
    for (int i = 0; i < Dim; ++i) columns[i] = cofactors(i) / determinant();
    return FromColumns(columns);
  }

 private:
  Point cofactors(int row) const {
    const Point& next = m_rows[(row + 1) % Dim];
    if constexpr (Dim == 2)
      return row == 0 ? Point(next[1], -next[0]) : Point(-next[1], next[0]);
    else
      return next.VectorProduct(m_rows[(row + 2) % Dim]);
  }

  std::array<Point, Dim> m_rows;
};

/// The transform p -> translation + scale * affine * p; the identity by default.
///
/// Curves and surfaces expect the affine part to be a rotation or a reflection, with any change of size in the scale.
template <int Dim>
class VELMMorph {
 public:
  using Point = velm::detail::PointOf<Dim>;

  VELMMorph() = default;
  explicit VELMMorph(double scale) : m_scale(scale) {}
  explicit VELMMorph(const Point& translation) : m_translation(translation) {}
  VELMMorph(const VELMAffine<Dim>& affine, const Point& translation, double scale)
      : m_affine(affine), m_translation(translation), m_scale(scale) {}

  /// The right-handed rotation about `axis` through the origin.
  VELMMorph(const VELMPoint3D& axis, double angle) {
    static_assert(Dim == 3);
    const Point unit = axis.Normalize();
    const double cosine = std::cos(angle), sine = std::sin(angle);
    const auto turned = [&](const Point& p) {
      return p * cosine + unit.VectorProduct(p) * sine + unit * ((unit * p) * (1 - cosine));
    };
    m_affine = VELMAffine<Dim>::FromColumns({turned({1, 0, 0}), turned({0, 1, 0}), turned({0, 0, 1})});
  }

  const VELMAffine<Dim>& affine() const { return m_affine; }
  const Point& translation() const { return m_translation; }
  double scaleFactor() const { return m_scale; }
  /// Whether the transform exchanges left and right, which in space a negative scale does too.
  bool isMirror() const { return (m_affine.determinant() < 0) != (Dim == 3 && m_scale < 0); }

  Point mapDirection(const Point& direction) const { return (m_affine * direction) * m_scale; }
  Point mapPosition(const Point& position) const { return m_translation + mapDirection(position); }

  /// This transform, then `next`.
  [[nodiscard]] VELMMorph multiply(const VELMMorph& next) const {
    return {next.m_affine * m_affine, next.mapPosition(m_translation), next.m_scale * m_scale};
  }

  VELMMorph inverse() const {
    const VELMAffine<Dim> back = m_affine.inverse();
    return {back, (back * m_translation) / -m_scale, 1 / m_scale};
  }

 private:
  VELMAffine<Dim> m_affine;
  Point m_translation;
  double m_scale = 1;
};

using VELMAffine2D = VELMAffine<2>;
using VELMAffine3D = VELMAffine<3>;
using VELMMorph2D = VELMMorph<2>;
using VELMMorph3D = VELMMorph<3>;
