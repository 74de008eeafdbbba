#pragma once

#include <velm/base/VELMPoint.h>
#include <velm/base/gk_linmap.h>
#include <velm/export.h>

/// One output of an affine map of the parameter plane: uSlope * u + vSlope * v + abscissa. Its comparisons, those
/// with zero included, are within `Gk_Def::FuzzReal`; isUMap() and isVMap() also take a slope lost beside the other
/// one, within that tolerance of its size, for none, so that they answer alike at every scale.
class VELM_GEOMETRY_API Gk_LinMapExt {
 public:
  Gk_LinMapExt(double uSlope, double vSlope, double abscissa)
      : m_uSlope(uSlope), m_vSlope(vSlope), m_abscissa(abscissa) {}
  /// `map` of u, or of v.
  Gk_LinMapExt(const Gk_LinMap& map, bool isU)
      : Gk_LinMapExt(isU ? map.scale() : 0, isU ? 0 : map.scale(), map.shift()) {}
  explicit Gk_LinMapExt(bool isU = true) : Gk_LinMapExt(Gk_LinMap(), isU) {}

  double uSlope() const { return m_uSlope; }
  double vSlope() const { return m_vSlope; }
  double abscissa() const { return m_abscissa; }
  Gk_LinMap getUMap() const { return {m_uSlope, m_abscissa}; }
  Gk_LinMap getVMap() const { return {m_vSlope, m_abscissa}; }

  double apply(const VELMPoint2D& uv) const { return m_uSlope * uv[0] + m_vSlope * uv[1] + m_abscissa; }
  /// Whether the output depends on u alone, or on v alone.
  bool isUMap() const;
  bool isVMap() const;
  bool operator==(const Gk_LinMapExt& other) const;

 private:
  double m_uSlope;
  double m_vSlope;
  double m_abscissa;
};

/// An affine map of the parameter plane; the identity by default.
///
/// Surfaces expect it to keep the axes, or to exchange them ("cross"); isCross(), getLinUMap() and getLinVMap() report
/// any other map. invert(), inverse() and isForward() report a determinant within `Gk_Def::FuzzReal` of 0 relative to
/// the products of the slopes, so that steep and flat maps are inverted like any other; the first two treat a map
/// whose determinant is exactly 0 as the identity. inverse() zeroes a slope only where its term is lost to rounding
/// beside the other term of its row, the terms weighed with the sizes of the images that they take.
class VELM_GEOMETRY_API Gk_BiLinMap {
 public:
  Gk_BiLinMap() = default;
  /// (uMap(u), vMap(v)), or with `cross` (uMap(v), vMap(u)).
  Gk_BiLinMap(const Gk_LinMap& uMap, const Gk_LinMap& vMap, bool cross) : m_uRow(uMap, !cross), m_vRow(vMap, cross) {}
  Gk_BiLinMap(const Gk_LinMapExt& uRow, const Gk_LinMapExt& vRow) : m_uRow(uRow), m_vRow(vRow) {}

  /// How the OUTPUT u, or v, is made.
  const Gk_LinMapExt& getUMap() const { return m_uRow; }
  const Gk_LinMapExt& getVMap() const { return m_vRow; }
  /// What happens to the INPUT u, or v. Under a crossed map it ends as the other output.
  Gk_LinMap getLinUMap() const { return (isCross() ? m_vRow : m_uRow).getUMap(); }
  Gk_LinMap getLinVMap() const { return (isCross() ? m_uRow : m_vRow).getVMap(); }

  VELMPoint2D apply(const VELMPoint2D& uv) const { return {m_uRow.apply(uv), m_vRow.apply(uv)}; }
  /// The pair that apply() takes to `uv`. A coordinate is exactly 0 when both it and its product with the
  /// determinant are within `Gk_Def::FuzzReal` of 0.
  VELMPoint2D invert(const VELMPoint2D& uv) const;
  Gk_BiLinMap inverse() const;
  /// Becomes p -> this(other(p)), or with `after` p -> other(this(p)).
  Gk_BiLinMap& compose(const Gk_BiLinMap& other, bool after);

  /// Whether the map keeps the orientation.
  bool isForward() const;
  bool isCross() const;
  bool operator==(const Gk_BiLinMap& other) const = default;

 private:
  double determinant() const;
  bool isSingular() const;

  Gk_LinMapExt m_uRow{true};
  Gk_LinMapExt m_vRow{false};
};

/// Writes nothing and reports an assertion: the map has no text form.
VELM_GEOMETRY_API VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_BiLinMap& map);
