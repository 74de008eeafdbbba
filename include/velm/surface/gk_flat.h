#pragma once

#include <velm/base/VELMMatrix.h>
#include <velm/base/VELMMorph.h>
#include <velm/spline/gk_bilinmap.h>

#include <array>
#include <vector>

/// The partial derivatives of a surface at one parameter pair, and its normal there.
///
/// A record of size n holds the entries (i, j), of order i in u and j in v, for i and j below n; entry (0, 0) is the
/// point. Its size tells a surface how much to compute. Indices are not tested. Copies are deep, and up to size 6 a
/// record allocates nothing: room for an offset's reference, read one order higher than a record of size 5.
///
/// The normal is that of Su x Sv until it is set: by a constructor, by flipNormal(), or by reading it from a record
/// that is not const. It then stays, whatever happens to the entries, until the next evaluation into the record.
class VELM_GEOMETRY_API Gk_Flat3 {
 public:
  /// All zero. A negative size stands for 0.
  explicit Gk_Flat3(int size);
  /// Of size 2.
  Gk_Flat3(const VELMPoint3D& location, const VELMPoint3D& uDeriv, const VELMPoint3D& vDeriv);
  Gk_Flat3(const VELMPoint3D& location, const VELMPoint3D& uDeriv, const VELMPoint3D& vDeriv,
           const VELMPoint3D& normal);
  /// As large as the matrix has rows; entries that it lacks are zero.
  Gk_Flat3(const VELMMatrixOfVELMPoint3D& derivatives, const VELMPoint3D& normal);
  Gk_Flat3(const Gk_Flat3& other);
  Gk_Flat3& operator=(const Gk_Flat3& other);

  int size() const { return m_size; }
  VELMPoint3D derivative(int i, int j) const { return entries()[index(i, j)]; }
  void setDerivative(int i, int j, const VELMPoint3D& value) { entry(i, j) = value; }
  /// In a record of size 2, sets the point, Su, Sv and Suv, lets the normal follow them and returns true; a record of
  /// another size is left alone and gives false. One test of the size serves all four entries.
  bool setFirstOrder(const VELMPoint3D& point, const VELMPoint3D& su, const VELMPoint3D& sv, const VELMPoint3D& suv) {
    if (m_size != 2) return false;
    forgetNormal();
    // Entry (i, j) of a record of size 2 is at 2 i + j.
    m_small.points[0] = point;
    m_small.points[1] = sv;
    m_small.points[2] = su;
    m_small.points[3] = suv;
    return true;
  }
  /// These three read as zero in a record that is too small to hold them.
  VELMPoint3D location() const { return m_size > 0 ? derivative(0, 0) : VELMPoint3D(); }
  VELMPoint3D uDeriv() const { return m_size > 1 ? derivative(1, 0) : VELMPoint3D(); }
  VELMPoint3D vDeriv() const { return m_size > 1 ? derivative(0, 1) : VELMPoint3D(); }

  /// A unit vector, except that an Su x Sv no longer than `Gk_Def::FuzzReal` is left as it is.
  VELMPoint3D normal() const;
  VELMPoint3D normal();
  void flipNormal() { setNormal(-normal()); }
  /// Lets the normal follow the entries again. Every evaluation into the record does this.
  void forgetNormal() {
    m_normal = {};
    m_isNormalSet = false;
  }

  /// A normal that is set turns with the surface and keeps its length; after a mirror it is opposite to Su x Sv.
  void apply(const VELMMorph3D& morph);
  /// Expresses the derivatives in the parameters map(u, v). A map that reverses the orientation flips the normal.
  void apply(const Gk_BiLinMap& map);
  /// Takes the Cartesian derivatives of a rational surface from its homogeneous ones, for a total order below the
  /// matrix's row count; the other entries stay, and the normal is forgotten. A matrix larger than the record is
  /// reported, and cut. A point of weight 0 is reported and changes nothing.
  void extractDeriv(const VELMMatrixOfVELMWeightPoint3D& homogeneous);

  friend VELM_GEOMETRY_API VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const Gk_Flat3& flat);

 private:
  static constexpr int kSmallSize = 6;

  std::size_t index(int i, int j) const { return static_cast<std::size_t>(i) * m_size + j; }
  const VELMPoint3D* entries() const { return m_size <= kSmallSize ? m_small.points : m_large.data(); }
  VELMPoint3D& entry(int i, int j) { return (m_size <= kSmallSize ? m_small.points : m_large.data())[index(i, j)]; }
  /// Makes the entries of a small record as copies of `from`, or zero without it.
  void makeSmallEntries(const VELMPoint3D* from);
  void setNormal(const VELMPoint3D& normal) {
    m_normal = normal;
    m_isNormalSet = true;
  }

  /// Room for the entries of a record of size kSmallSize at most, of which a record makes only those it holds, so that
  /// a small record costs what its entries do.
  union Room {
    Room() {}  // NOLINT: the entries are made by the record
    ~Room() {}
    VELMPoint3D points[std::size_t{kSmallSize} * kSmallSize];
  };

  int m_size;
  Room m_small;
  std::vector<VELMPoint3D> m_large;
  VELMPoint3D m_normal;
  bool m_isNormalSet = false;
};
