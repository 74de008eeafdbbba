#include <velm/spline/gk_bsplnetdiscutil.h>

#include <array>

#include "spline/joints.h"
#include "spline/net_line.h"

using namespace velm::detail;
using enum NetDirection;

namespace {

// One direction of a definition, in place, as a bundle of curves that have the same knots.
class Strands {
 public:
  Strands(VELMBSplineNetDef3D& def, NetDirection direction)
      : m_net(def.controlNet()),
        m_knots(direction == U ? def.uKnots() : def.vKnots()),
        m_periodic(direction == U ? def.isUPeriodic() : def.isVPeriodic()),
        m_across(direction == U ? V : U) {}

  std::vector<Joint> jointsAndSeam() const {
    std::vector<Joint> joints = jointsOf(m_knots);
    if (const std::optional<Joint> seam = seamOf(m_knots, m_periodic)) joints.push_back(*seam);
    return joints;
  }

  // Index i, and those that lie one period from it.
  std::vector<int> repeatsOf(int i) const {
    std::vector<int> indices{i};
    if (!m_periodic) return indices;
    const int period = m_knots.knotIndex(m_knots.end()) - m_knots.knotIndex(m_knots.begin());
    if (i >= period) indices.push_back(i - period);
    if (i + period < strand(0).size()) indices.push_back(i + period);
    return indices;
  }

  bool isG1AtSeam(double tolerance) const {
    const std::optional<Joint> seam = seamOf(m_knots, m_periodic);
    if (!seam) return false;
    for (int k = 0; k < count(); ++k)
      if (!(deviationRatio(strand(k), *seam).value_or(0) <= tolerance)) return false;
    return true;
  }

  void tweakFeet(double tolerance) {
    if (m_knots.degree() < 2) return;
    for (const Joint& joint : jointsOf(m_knots)) forEach([&](Strand line) { modifyBezPoints(line, joint); });
    if (!isG1AtSeam(tolerance)) return;
    const Joint seam = *seamOf(m_knots, m_periodic);
    forEach([&](Strand line) { tweakSeam(line, seam); });
  }

  void removeJoints(JointKind kind) {
    if (m_knots.degree() < 2) return;
    const std::vector<Joint> joints = jointsOf(m_knots, kind);
    removeJointKnots(m_knots, joints);
    if (m_across == V)
      removeJointEntries(m_net, joints);
    else
      for (VELMPolygonWeight3D& row : m_net) removeJointEntries(row, joints);
  }

 private:
  using Strand = NetLine<VELMPolygonNetWeight3D>;

  int count() const { return countAlong(m_net, m_across); }
  Strand strand(int k) const { return {m_net, m_across, k}; }
  template <class Edit>
  void forEach(Edit edit) {
    for (int k = 0; k < count(); ++k) edit(strand(k));
  }

  VELMPolygonNetWeight3D& m_net;
  Gk_Partition& m_knots;
  bool m_periodic;
  NetDirection m_across;
};

using Neighbourhood = std::array<std::array<VELMPoint3D, 3>, 3>;

// Into the tangent plane at the centre, with straight sides and a straight middle row.
void flatten(Neighbourhood& m) {
  const VELMPoint3D centre = m[1][1], normal = (m[2][1] - m[0][1]).VectorProduct(m[1][2] - m[1][0]).Normalize();
  for (auto& row : m)
    for (VELMPoint3D& point : row) point -= normal * ((point - centre) * normal);
  m[1][0] = footOnLine(m[1][0], m[0][0], m[2][0]);
  m[2][1] = footOnLine(m[2][1], m[2][0], m[2][2]);
  m[1][2] = footOnLine(m[1][2], m[2][2], m[0][2]);
  m[0][1] = footOnLine(m[0][1], m[0][2], m[0][0]);
  m[1][1] = footOnLine(m[1][1], m[1][0], m[1][2]);
}

// The points that repeat point (i, j) in another period move with it, or the surface would open at its seam.
void moveWithRepeats(VELMBSplineNetDef3D& def, int i, int j, const VELMPoint3D& position) {
  const VELMPoint3D from = def.controlPoint(i, j).GetCoords();
  for (const int row : Strands(def, U).repeatsOf(i))
    for (const int column : Strands(def, V).repeatsOf(j))
      if (VELMWeightPoint3D& point = def.controlPoint(row, column);
          point.GetCoords().IsWithinTolerance(from, Gk_Def::FuzzPos))
        moveTo(point, position);
}

void flattenCrossing(VELMBSplineNetDef3D& def, const Joint& u, const Joint& v) {
  const int rows[] = {u.before, u.at, u.after}, columns[] = {v.before, v.at, v.after};
  Neighbourhood points;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) points[r][c] = def.controlPoint(rows[r], columns[c]).GetCoords();
  flatten(points);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) moveWithRepeats(def, rows[r], columns[c], points[r][c]);
}

void flattenCrossings(VELMBSplineNetDef3D& def) {
  if (def.uDegree() < 2 || def.vDegree() < 2) return;
  const std::vector<Joint> vJoints = Strands(def, V).jointsAndSeam();
  for (const Joint& u : Strands(def, U).jointsAndSeam())
    for (const Joint& v : vJoints) flattenCrossing(def, u, v);
}

VELMBSplineNetDef3D withOneSpanInU(const VELMBSplineNetDef3D& def) {
  const auto chord = chordOf(splineOf(def));
  return {VELMBSplineDefPolygon3D(chord.knots, chord.entries, false), def.isVPeriodic(), def.vKnots().Copy()};
}

}  // namespace

void Gk_BSplNetDiscUtil::makeG1() {
  makeG1KnotRemoval();
  makeG1BezFootTweak();
}

void Gk_BSplNetDiscUtil::makeGnKnotRemoval(const int& n) {
  if (n != 0 && n != 1) return;
  const JointKind kind = n == 0 ? JointKind::Gap : JointKind::Corner;
  if (isEditable() && !m_net->isURational()) Strands(*m_net, U).removeJoints(kind);
  if (isEditable() && !m_net->isVRational()) Strands(*m_net, V).removeJoints(kind);
}

void Gk_BSplNetDiscUtil::makeG1BezFootTweak() {
  if (!isEditable()) return;
  flattenCrossings(*m_net);
  Strands(*m_net, U).tweakFeet(m_tolerance);
  Strands(*m_net, V).tweakFeet(m_tolerance);
}

bool Gk_BSplNetDiscUtil::isG1AtUSeam() const { return isEditable() && Strands(*m_net, U).isG1AtSeam(m_tolerance); }
bool Gk_BSplNetDiscUtil::isG1AtVSeam() const { return isEditable() && Strands(*m_net, V).isG1AtSeam(m_tolerance); }

void Gk_BSplNetDiscUtil::removeFirstOrderKnots() {
  if (!isEditable()) return;
  if (m_net->uDegree() == 1 && m_net->uSize() > 2) *m_net = withOneSpanInU(*m_net);
  if (m_net->vDegree() == 1 && m_net->vSize() > 2) *m_net = withOneSpanInU(m_net->transpose()).transpose();
}
