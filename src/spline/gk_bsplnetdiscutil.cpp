#include <velm/spline/gk_bsplnetdiscutil.h>

#include <algorithm>
#include <array>
#include <vector>

#include "spline/joints.h"
#include "spline/net_line.h"

using namespace velm::detail;
using enum NetDirection;

namespace {

using Strand = NetLine<VELMPolygonNetWeight3D>;

// Where the knots put a joint's point on the rational segment between its neighbours.
VELMPoint3D footOf(const Strand& line, const Joint& joint) {
  return combination(1 - joint.ratio, line[joint.before], joint.ratio, line[joint.after]).GetCoords();
}

double distanceToFoot(const Strand& line, const Joint& joint) {
  return footOf(line, joint).DistanceTo(line[joint.at].GetCoords());
}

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
    removeJoints(jointsOf(m_knots, kind));
  }

  void removeJoints(const std::vector<Joint>& joints) {
    removeJointKnots(m_knots, joints);
    if (m_across == V)
      removeJointEntries(m_net, joints);
    else
      for (VELMPolygonWeight3D& row : m_net) removeJointEntries(row, joints);
  }

  const Gk_Partition& knots() const { return m_knots; }
  bool isPeriodic() const { return m_periodic; }
  int count() const { return countAlong(m_net, m_across); }
  Strand strand(int k) const { return {m_net, m_across, k}; }

  // How far a joint's points are from where the knots put them between their neighbours, in the strand where they
  // are furthest: the most by which the removal of its knot moves the surface.
  double removalMove(const Joint& joint) const {
    double largest = 0;
    for (int k = 0; k < count(); ++k) largest = std::max(largest, distanceToFoot(strand(k), joint));
    return largest;
  }

  // Whether every strand passes the curves' test at every joint.
  bool isSmooth(double tolerance) const {
    for (const Joint& joint : jointsOf(m_knots))
      for (int k = 0; k < count(); ++k)
        if (!(deviationRatio(strand(k), joint).value_or(0) <= tolerance &&
              turnRatio(strand(k), joint, tolerance) <= tolerance))
          return false;
    return true;
  }

 private:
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

// Moves of control points, kept in steps: a step stands only if each point it moved lies within the budget of where it
// was when the journal began. Weights stay, so the surface then moves by no more than the budget either.
class Journal {
 public:
  Journal(VELMPolygonNetWeight3D& net, double budget) : m_net(net), m_start(net.Copy()), m_budget(budget) {}

  void move(int i, int j, const VELMPoint3D& position) {
    m_changes.push_back({i, j, m_net[i][j]});
    moveTo(m_net[i][j], position);
  }
  // Point k of a strand of the given direction.
  void move(NetDirection direction, int strand, int k, const VELMPoint3D& position) {
    direction == U ? move(k, strand, position) : move(strand, k, position);
  }

  bool settle() {
    const bool near = std::ranges::all_of(m_changes, [this](const Change& change) {
      return m_net[change.i][change.j].GetCoords().DistanceTo(m_start[change.i][change.j].GetCoords()) <= m_budget;
    });
    if (!near)
      for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change)
        m_net[change->i][change->j] = change->before;
    m_changes.clear();
    return near;
  }

 private:
  struct Change {
    int i, j;
    VELMWeightPoint3D before;
  };

  VELMPolygonNetWeight3D& m_net;
  const VELMPolygonNetWeight3D m_start;
  double m_budget;
  std::vector<Change> m_changes;
};

void flattenCrossing(VELMBSplineNetDef3D& def, const Joint& u, const Joint& v, Journal& journal) {
  const int rows[] = {u.before, u.at, u.after}, columns[] = {v.before, v.at, v.after};
  Neighbourhood points;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) points[r][c] = def.controlPoint(rows[r], columns[c]).GetCoords();
  flatten(points);
  const Strands inU(def, U), inV(def, V);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const VELMPoint3D from = def.controlPoint(rows[r], columns[c]).GetCoords();
      for (const int row : inU.repeatsOf(rows[r]))
        for (const int column : inV.repeatsOf(columns[c]))
          if (def.controlPoint(row, column).GetCoords().IsWithinTolerance(from, Gk_Def::FuzzPos))
            journal.move(row, column, points[r][c]);
    }
  }
}

// Every strand's point at the joint onto its foot; at the seam, the last point too.
void tweakLine(const Strands& strands, NetDirection direction, const Joint& joint, bool seam, Journal& journal) {
  for (int k = 0; k < strands.count(); ++k) {
    const VELMPoint3D foot = footOf(strands.strand(k), joint);
    journal.move(direction, k, joint.at, foot);
    if (seam) journal.move(direction, k, joint.before + 1, foot);
  }
}

// The foot tweak of makeG1BezFootTweak(), each crossing, joint and seam a step of its own.
void tweakWithin(VELMBSplineNetDef3D& def, double tolerance, double budget) {
  Journal journal(def.controlNet(), budget);
  if (def.uDegree() > 1 && def.vDegree() > 1) {
    const std::vector<Joint> vJoints = Strands(def, V).jointsAndSeam();
    for (const Joint& u : Strands(def, U).jointsAndSeam()) {
      for (const Joint& v : vJoints) {
        flattenCrossing(def, u, v, journal);
        journal.settle();
      }
    }
  }
  for (const NetDirection direction : {U, V}) {
    const Strands strands(def, direction);
    if (strands.knots().degree() < 2) continue;
    for (const Joint& joint : jointsOf(strands.knots())) {
      tweakLine(strands, direction, joint, false, journal);
      journal.settle();
    }
    if (strands.isG1AtSeam(tolerance)) {
      tweakLine(strands, direction, *seamOf(strands.knots(), strands.isPeriodic()), true, journal);
      journal.settle();
    }
  }
}

VELMBSplineNetDef3D withOneSpanInU(const VELMBSplineNetDef3D& def) {
  const auto chord = chordOf(splineOf(def));
  return {VELMBSplineDefPolygon3D(chord.knots, chord.entries, false), def.isVPeriodic(), def.vKnots().Copy()};
}

}  // namespace

bool Gk_BSplNetDiscUtil::makeG1() {
  if (!isEditable()) return false;
  // Each removal in u moves the surface by no more than its joint's removalMove(), and those in v add theirs.
  double used = 0;
  for (const NetDirection direction : {U, V}) {
    const bool rational = direction == U ? m_net->isURational() : m_net->isVRational();
    Strands strands(*m_net, direction);
    if (rational || strands.knots().degree() < 2) continue;
    std::vector<Joint> removable;
    double largest = 0;
    for (const Joint& joint : jointsOf(strands.knots())) {
      if (const double move = strands.removalMove(joint); used + move <= m_tolerance) {
        removable.push_back(joint);
        largest = std::max(largest, move);
      }
    }
    strands.removeJoints(removable);
    used += largest;
  }
  tweakWithin(*m_net, m_tolerance, m_tolerance - used);
  return Strands(*m_net, U).isSmooth(m_tolerance) && Strands(*m_net, V).isSmooth(m_tolerance);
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
