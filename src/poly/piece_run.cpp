/*
 * Finds which pieces of a chain a parameter range covers, and which part of each. The pieces are
 * first laid out along the range, shifted by whole periods on a closed chain. An end piece that
 * the range barely enters is then dropped, and the rest become cuts in local parameters, with
 * knots at the joints and at the exact ends of the range.
 */
#include "poly/piece_run.h"

#include <velm/base/gk_def.h>
#include <velm/poly/glib_shared.h>

#include <deque>

namespace velm::detail {
namespace {

constexpr int kMaxTurns = 100;

/// A piece at its place along the range, which on a closed chain may be whole periods from its own.
struct PlacedPiece {
  int index;
  double start;
  double end;

  double length() const { return end - start; }
};

std::deque<PlacedPiece> piecesTouching(std::span<const double> breaks, bool closed, double u0, double u1) {
  const int count = static_cast<int>(breaks.size()) - 1;
  const double period = breaks.back() - breaks.front();
  const double firstTurn = closed ? std::floor((u0 - breaks.front()) / period) : 0;
  // The search runs over the inner breaks alone, so a start beyond either end still finds the
  // first or last piece. For breaks 0, 1 and 2, a start of -1 gives piece 0, while 1 and 5 give
  // piece 1.
  const auto joints = breaks.subspan(1, count - 1);
  int i = static_cast<int>(std::ranges::upper_bound(joints, u0 - firstTurn * period) - joints.begin());

  std::deque<PlacedPiece> pieces;
  // A range of 100 periods may begin in the middle of a turn, so more turns than the limit are
  // allowed for. Turns after the first begin at piece 0.
  for (int turn = 0; turn <= kMaxTurns + 1; ++turn, i = 0) {
    const double shift = (firstTurn + turn) * period;
    for (; i < count; ++i) {
      const PlacedPiece piece{i, breaks[i] + shift, breaks[i + 1] + shift};
      // Pieces without length are left out because the cuts divide by the length.
      if (piece.length() > 0) pieces.push_back(piece);
      if (piece.end >= u1) return pieces;
    }
    if (!closed) return pieces;
  }
  return {};
}

}  // namespace

std::vector<int> PieceRun::bezierMults(int degree) const {
  std::vector<int> mults(knots.size(), degree);
  // Two cubic segments have three knots and get 4, 3, 4, which makes 7 control points with the
  // middle one shared.
  if (!mults.empty()) mults.front() = mults.back() = degree + 1;
  return mults;
}

PieceRun piecesOver(std::span<const double> breaks, bool closed, double u0, double u1) {
  // The negated comparison also refuses a NaN at either end.
  if (breaks.size() < 2 || !(u1 > u0) || !std::isfinite(u1 - u0)) return {};
  const double period = breaks.back() - breaks.front();
  if (!(period > 0) || (closed && u1 - u0 > kMaxTurns * period)) return {};
  std::deque<PlacedPiece> pieces = piecesTouching(breaks, closed, u0, u1);
  if (pieces.empty()) return {};

  const double tol =
      std::min(Gk_Def::FuzzSnap * period / static_cast<double>(breaks.size() - 1), GLIB_Shared::GetZero());
  const auto isSliver = [tol](double length, const PlacedPiece& piece, const PlacedPiece& neighbour) {
    return length <= std::max(reachOf(std::min(piece.length(), neighbour.length()), tol), 0.0);
  };
  // The neighbour takes over the range of a dropped sliver, so its local parameter may begin
  // slightly below 0 or, at the other end, pass 1.
  if (pieces.size() > 1 && isSliver(pieces[0].end - u0, pieces[0], pieces[1])) pieces.pop_front();
  if (pieces.size() > 1 && isSliver(u1 - pieces.back().start, pieces.back(), pieces.end()[-2])) pieces.pop_back();

  PieceRun run;
  for (const PlacedPiece& piece : pieces) {
    const double from = run.cuts.empty() ? u0 : piece.start, to = &piece == &pieces.back() ? u1 : piece.end;
    // On the closed chain 0, 1, 2 the range 1.5 to 2.5 gives piece 1 from 0.5 to 1 and piece 0
    // from 0 to 0.5, with knots 1.5, 2 and 2.5.
    run.cuts.push_back({piece.index, (from - piece.start) / piece.length(), (to - piece.start) / piece.length()});
    run.knots.push_back(from);
  }
  run.knots.push_back(u1);
  return run;
}

}  // namespace velm::detail
