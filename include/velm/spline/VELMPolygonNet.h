#pragma once

#include <velm/spline/VELMPolygon.h>

#include <algorithm>
#include <unordered_set>

/// An ordered list of rows of any kind. Every operation means for the rows what VELMPolygon's means for the points.
class VELM_GEOMETRY_API VELMPolygonNet {
 public:
  virtual int size() const = 0;
  virtual const VELMPolygon& GetPolygon(int i) const = 0;
  virtual VELMPolygon& GetPolygon(int i) = 0;
  virtual void add(const VELMPolygon& row) = 0;
  /// The new rows are empty.
  virtual bool frontGrow(int n) = 0;
  virtual bool endGrow(int n) = 0;
  virtual bool frontShrink(int n) = 0;
  virtual bool endShrink(int n) = 0;
  virtual void reverse() = 0;
  virtual void Dump(VELMStreamFormatter& out) const;
  virtual ~VELMPolygonNet() = default;

  bool IsWithinTolerance(const VELMPolygonNet& other, double tol) const;
  /// ALWAYS false; compare with IsWithinTolerance().
  bool operator==(const VELMPolygonNet&) const { return false; }
  bool isClosed() const;

  void Negate();
  /// Negates this net itself.
  VELMPolygonNet& operator-();
  VELMPolygonNet& operator+=(const VELMPolygonNet& other);
  VELMPolygonNet& operator-=(const VELMPolygonNet& other);
  VELMPolygonNet& operator*=(double factor);
  VELMPolygonNet& operator/=(double divisor);
  VELMPolygonNet& operator*=(const VELMDynamicArray<double>& factors);
  VELMPolygonNet& operator/=(const VELMDynamicArray<double>& divisors);

  VELMPolygonNet& makePeriodic(int n, int m);
  VELMPolygonNet& makeOpen(int n, int m);

 protected:
  VELMPolygonNet() = default;
  VELMPolygonNet(const VELMPolygonNet&) = default;
  VELMPolygonNet& operator=(const VELMPolygonNet&) = default;
};

inline VELMStreamFormatter& operator<<(VELMStreamFormatter& out, const VELMPolygonNet& net) {
  net.Dump(out);
  return out;
}

namespace velm::detail {

/// A net of one kind of row. Copies SHARE their rows; use Copy() for an independent net.
///
/// No two rows of one net share their points: a row that is filled in, added or inserted is copied. Keep that up when
/// assigning one row to another: `net[i] = net[j].Copy()`.
template <class Self, class Row>
class PolygonNet : public VELMPolygonNet {
 public:
  using Entry = Row;
  using Point = typename Row::Entry;

  PolygonNet() = default;
  PolygonNet(int rows, const Row& fill) {
    m_rows.reserve(rows);
    for (int i = 0; i < rows; ++i) add(fill);
  }
  PolygonNet(int rows, int columns, const Point& fill = Point()) : PolygonNet(rows, Row(columns, fill)) {}
  /// Shares the array, unless it holds one row twice.
  explicit PolygonNet(const VELMDynamicArray<Row>& rows) : m_rows(areDistinct(rows) ? rows : rows.Copy()) {}
  [[nodiscard]] Self Copy() const {
    Self copy;
    copy.m_rows = m_rows.Copy();
    return copy;
  }

  int size() const final { return m_rows.size(); }
  /// The length of row 0; 0 without rows.
  int columns() const { return m_rows.empty() ? 0 : m_rows[0].size(); }
  bool isRectangular() const {
    return std::all_of(begin(), end(), [this](const Row& row) { return row.size() == columns(); });
  }
  const Row& operator[](int i) const { return m_rows[i]; }
  Row& operator[](int i) { return m_rows[i]; }
  const Row* begin() const { return m_rows.begin(); }
  Row* begin() { return m_rows.begin(); }
  const Row* end() const { return m_rows.end(); }
  Row* end() { return m_rows.end(); }
  void add(const Row& row) { m_rows.add(row.Copy()); }
  void insert(int i, const Row& row) { m_rows.insertAt(i, row.Copy()); }
  void remove(int i) { m_rows.removeAt(i); }

  /// Point j of every row; all zero for a row that is too short.
  Row column(int j) const {
    Row points(size());
    for (int i = 0; i < size(); ++i)
      if (j >= 0 && j < m_rows[i].size()) points[i] = m_rows[i][j];
    return points;
  }
  /// A new net whose rows are the columns.
  [[nodiscard]] Self transpose() const {
    Self transposed;
    for (int j = 0; j < columns(); ++j) transposed.m_rows.add(column(j));
    return transposed;
  }

  const VELMPolygon& GetPolygon(int i) const final { return m_rows[i]; }
  VELMPolygon& GetPolygon(int i) final { return m_rows[i]; }
  void add(const VELMPolygon& row) final {
    Row copy(row.size());
    copy += row;
    m_rows.add(copy);
  }
  bool frontGrow(int n) final { return grow(0, n); }
  bool endGrow(int n) final { return grow(size(), n); }
  bool frontShrink(int n) final {
    m_rows.removeAt(0, n);
    return true;
  }
  bool endShrink(int n) final { return m_rows.RemoveLast(n); }
  /// Reverses the order of the rows, not the rows themselves.
  void reverse() final { std::reverse(begin(), end()); }

  void Transform(const VELMMorph<Point::kDim>& morph, bool asDirections) {
    for (Row& row : m_rows) row.Transform(morph, asDirections);
  }
  void Transform(const VELMAffine<Point::kDim>& affine) {
    for (Row& row : m_rows) row.Transform(affine);
  }

  void Dump(VELMStreamFormatter& out) const final {
    out << "#" << out.margin() << Self::kClassWord << size() << out.endl();
    const VELMStreamFormatter::Indent indent(out);
    VELMPolygonNet::Dump(out);
  }

 private:
  static bool areDistinct(const VELMDynamicArray<Row>& rows) {
    std::unordered_set<const Point*> seen;
    return std::all_of(rows.begin(), rows.end(), [&](const Row& row) { return seen.insert(row.begin()).second; });
  }

  bool grow(int at, int n) {
    m_rows.insertAt(at, Row(), n);
    for (int i = 1; i < n; ++i) m_rows[at + i] = Row();
    return true;
  }

  VELMDynamicArray<Row> m_rows;
};

}  // namespace velm::detail

class VELMPolygonNetWeight2D : public velm::detail::PolygonNet<VELMPolygonNetWeight2D, VELMPolygonWeight2D> {
 public:
  static constexpr const char* kClassWord = "VELMPolygonNetWeight2D : ";
  using PolygonNet::PolygonNet;
};

class VELMPolygonNetWeight3D : public velm::detail::PolygonNet<VELMPolygonNetWeight3D, VELMPolygonWeight3D> {
 public:
  static constexpr const char* kClassWord = "VELMPolygonNetWeight3D : ";
  using PolygonNet::PolygonNet;
};

/// The control net of a surface: row i holds the points of u index i, in the order of v.
class VELMPolynetWeightPoint3D : public VELMPolygonNetWeight3D {
 public:
  using VELMPolygonNetWeight3D::VELMPolygonNetWeight3D;
  VELMPolynetWeightPoint3D() = default;
  VELMPolynetWeightPoint3D(const VELMPolygonNetWeight3D& net) : VELMPolygonNetWeight3D(net) {}
};

/// A net of weighted points seen as a grid: element (i, j) is point j of row i. Copies share their rows.
class VELM_GEOMETRY_API VELMPolynetPoint3D {
 public:
  VELMPolynetPoint3D() = default;
  explicit VELMPolynetPoint3D(const VELMPolygonNetWeight3D& net) : m_net(net) {}
  /// Every element is `fill` with weight 1.
  VELMPolynetPoint3D(int rows, int columns, const VELMPoint3D& fill) : m_net(rows, columns, {fill, 1, true}) {}
  [[nodiscard]] VELMPolynetPoint3D Copy() const { return VELMPolynetPoint3D(m_net.Copy()); }

  const VELMPolygonNetWeight3D& net() const { return m_net; }
  int uSize() const { return m_net.size(); }
  int vSize() const { return m_net.columns(); }
  const VELMPolygonWeight3D& operator[](int i) const { return m_net[i]; }
  VELMPolygonWeight3D& operator[](int i) { return m_net[i]; }
  VELMPolygonWeight3D column(int j) const { return m_net.column(j); }
  [[nodiscard]] VELMPolynetPoint3D transpose() const { return VELMPolynetPoint3D(m_net.transpose()); }
  void reverse() { m_net.reverse(); }
  bool dump(VELMStreamFormatter& out) const;

 protected:
  bool operator==(const VELMPolynetPoint3D&) const { return false; }

 private:
  VELMPolygonNetWeight3D m_net;
};
