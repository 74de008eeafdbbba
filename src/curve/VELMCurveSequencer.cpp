/*
 * Sorts loose curves into chains whose neighbouring ends meet within a tolerance, turning curves
 * where that is needed. order() places each curve in the first open chain that it fits, or in a
 * new one, then merges chains with each other and measures the gaps that remain. A link pairs a
 * curve with its end points and direction, and a chain keeps its links in order together with its
 * own two outer ends. Turning a link turns the caller's curve as well, so init() undoes earlier
 * turns before a new run.
 */
#include <velm/base/gk_error.h>
#include <velm/curve/VELMCurveSequencer.h>

#include <span>
#include <unordered_set>

namespace {

using crvChain = VELMCurveSequencer::crvChain;
using crvChainHandle = VELMCurveSequencer::crvChainHandle;

/// The share of the tolerance up to which a gap counts as none at all.
constexpr double kNegligible = 0.001;

std::unique_ptr<Link> copyOf(const Link& link, const VELMSequenceBaseCurve& maker) {
  std::unique_ptr<Link> copy(maker.createLink());
  copy->setForward(link.isForward());
  copy->setStartPt(link.startPt());
  copy->setEndPt(link.endPt());
  return copy;
}

// The smaller gap decides the side, and a tie appends. Gaps of 0.2 after and 5 before give a near
// gap of 0.2, a far gap of 5 and an append.
compareInfo fitOf(double gapAfter, double gapBefore, bool reversed) {
  if (gapAfter > gapBefore) return {gapBefore, gapAfter, /*append=*/false, reversed};
  return {gapAfter, gapBefore, /*append=*/true, reversed};
}

// A chain whose ends meet is closed and takes nothing more. With a tolerance of 0.01 that means
// ends at most 0.00001 apart.
bool isSealed(const crvChain& chain) { return chain.length() <= chain.tolerance() * kNegligible; }

// The widest gap between a link and the next in any chain, or none when no chain has two links. A join may place a
// candidate at its farther end when both ends fit nearly alike, so this is measured, not taken from the joins.
double largestGapIn(const VELMDynamicArray<crvChainHandle>& chains) {
  double largest = VELMCurveSequencer::kNoGap;
  for (const crvChain& chain : chains)
    for (int i = 1; i < chain.size(); ++i)
      largest = std::max(largest, crvChain::pointDist(chain[i - 1]->endPt(), chain[i]->startPt()));
  return largest;
}

std::span<const crvChainHandle> chainsBetween(const VELMDynamicArray<crvChainHandle>& chains, int first, int last) {
  // The range is half open, and `last` is settled first because `first` is checked against it. Of
  // three chains, (1, 0) gives chains 1 and 2, and (5, 2) gives chains 0 and 1. The span points
  // into the array, so it must not outlive a change to it.
  if (last < 1 || last > chains.size()) last = chains.size();
  if (first < 0 || first > last) first = 0;
  return {chains.begin() + first, chains.begin() + last};
}

}  // namespace

VELMCurveSequencer::crvLink::crvLink(const VELMSequenceBaseCurveHandle& curve, bool forward)
    : m_curve(curve), m_link(curve->createLink()) {
  double low = 0, high = 0;
  curve->getRange(low, high);
  m_link->setForward(forward);
  // The evaluated point belongs to this code and is freed when the `if` ends. A null result leaves
  // that end unset.
  if (const std::unique_ptr<VELMPoint> start{curve->eval(forward ? low : high)}) setStartPt(start.get());
  if (const std::unique_ptr<VELMPoint> end{curve->eval(forward ? high : low)}) setEndPt(end.get());
}

// The copy has its own end points and direction but shares the curve, so reversing either link
// turns the curve under both.
VELMCurveSequencer::crvLink::crvLink(const crvLink& other)
    : VELMReferenceCount(other),
      m_curve(other.m_curve),
      m_link(copyOf(*other.m_link, *other.m_curve)),
      m_next(other.m_next),
      m_prev(other.m_prev) {}

void VELMCurveSequencer::crvLink::reverse() {
  m_link->reverse();
  m_curve->reverse();
}

VELMCurveSequencer::crvChain::crvChain(const crvChain& other)
    : VELMReferenceCount(other),
      m_tolerance(other.m_tolerance),
      m_ends(other.m_ends ? copyOf(*other.m_ends, *other.getLinkCurve(0)) : nullptr),
      m_links(other.m_links.Copy()) {}

bool VELMCurveSequencer::crvChain::hasEnds() const {
  return VELM_CHECK(m_ends, "VELMCurveSequencer", "this chain has no ends until a curve is linked into it");
}

void VELMCurveSequencer::crvChain::setStartPt(const VELMPoint* point) {
  if (hasEnds()) m_ends->setStartPt(point);
}

void VELMCurveSequencer::crvChain::setEndPt(const VELMPoint* point) {
  if (hasEnds()) m_ends->setEndPt(point);
}

const VELMCurveSequencer::crvLinkHandle& VELMCurveSequencer::crvChain::operator[](int i) const {
  static const crvLinkHandle none;
  if (!VELM_CHECK(size() > 0, "VELMCurveSequencer", "this chain is empty: it has no link to give")) return none;
  // The index wraps round in both directions: in a chain of four, -1 is link 3 and 5 is link 1.
  // getLinkCurve() does not wrap, and gives an empty handle outside the chain.
  return m_links[(i % size() + size()) % size()];
}

VELMSequenceBaseCurveHandle VELMCurveSequencer::crvChain::getLinkCurve(int i) const {
  return has(i) ? m_links[i]->getCurve() : VELMSequenceBaseCurveHandle();
}

bool VELMCurveSequencer::crvChain::compareLink(const crvLinkHandle& link, compareInfo& fit) const {
  return link.IsValid() && compareEnds(link->startPt(), link->endPt(), fit);
}

bool VELMCurveSequencer::crvChain::compareChain(const crvChainHandle& chain, compareInfo& fit) const {
  return chain.IsValid() && chain->hasEnds() && compareEnds(chain->m_ends->startPt(), chain->m_ends->endPt(), fit);
}

bool VELMCurveSequencer::crvChain::compareEnds(const VELMPoint* start, const VELMPoint* end, compareInfo& fit) const {
  if (!hasEnds()) return false;
  const VELMPoint* first = m_ends->startPt();
  const VELMPoint* last = m_ends->endPt();
  // On a line, take a chain from 0 to 10 and a candidate from 13 to 10. Kept, its gaps are 3 and
  // 10; reversed, they are 0 and 13, so it is reversed and appended.
  const compareInfo kept = fitOf(pointDist(last, start), pointDist(first, end), /*reversed=*/false);
  const compareInfo reversed = fitOf(pointDist(last, end), pointDist(first, start), /*reversed=*/true);
  // The ends that join are the nearest two. A sum over both pairs would not do: it is the same both ways for ends in
  // one line, and smaller for the crossed pair when the two lie side by side.
  const bool keep = kept.m_nearGap < reversed.m_nearGap ||
                    (kept.m_nearGap == reversed.m_nearGap && kept.m_farGap <= reversed.m_farGap);
  fit = keep ? kept : reversed;
  // The fit is filled in even when the gap is too wide, which measureEndGaps() relies on.
  return fit.m_nearGap <= m_tolerance;
}

bool VELMCurveSequencer::crvChain::goesAfter(const compareInfo& fit) const {
  // A candidate that closes the chain fits both ends about equally well, and then goes to the back
  // whichever gap is smaller by a hair.
  return fit.m_append || std::abs(fit.m_farGap - fit.m_nearGap) <= m_tolerance * kNegligible;
}

bool VELMCurveSequencer::crvChain::add(crvLinkHandle link, compareInfo fit) {
  if (!link.IsValid()) return false;
  if (!m_ends) m_ends.reset(link->getCurve()->createLink());
  const bool alone = m_links.empty();
  // The link has to be turned before its end points are copied to the chain below. A first link
  // has nothing to fit and keeps its direction.
  if (!alone && fit.m_reverse) link->reverse();
  const bool after = goesAfter(fit);
  const int at = after ? size() : 0;
  m_links.insertAt(at, link);
  connect(at, at + 1);
  if (alone || !after) setStartPt(link->startPt());
  if (alone || after) setEndPt(link->endPt());
  return true;
}

bool VELMCurveSequencer::crvChain::addChain(crvChainHandle chain, compareInfo fit) {
  if (!chain.IsValid()) return false;
  // The given chain is turned in place and its links are taken over, so the caller should drop it
  // afterwards, as mergeIntoAnother() does.
  if (fit.m_reverse) chain->reverse();
  if (goesAfter(fit)) {
    appendChain(chain);
    setEndPt(chain->endPt());
  } else {
    prependChain(chain);
    setStartPt(chain->startPt());
  }
  return true;
}

void VELMCurveSequencer::crvChain::reverse() {
  if (hasEnds()) m_ends->reverse();
  for (crvLinkHandle& link : m_links) link->reverse();
  std::reverse(m_links.begin(), m_links.end());
  // Turning the order changes the neighbours of every link, so all joints are set again.
  connect(0, size());
}

void VELMCurveSequencer::crvChain::insertLinks(int at, const VELMDynamicArray<crvLinkHandle>& links) {
  const int count = links.size();
  for (int i = 0; i < count; ++i) m_links.add(links[i]);
  // Moves the added links from the back to their place: a b c with x y at 1 goes from a b c x y to
  // a x y b c. Only the joints around and between the new links then need setting.
  std::rotate(m_links.begin() + at, m_links.end() - count, m_links.end());
  connect(at, at + count);
}

/// Sets the neighbours across each joint from the one before link `first` to the one before link `last`.
void VELMCurveSequencer::crvChain::connect(int first, int last) {
  for (int i = first; i <= last; ++i) {
    // Beyond either end there is no link, so the outermost links get a null neighbour, even in a
    // closed chain.
    crvLink* before = has(i - 1) ? m_links[i - 1].get() : nullptr;
    crvLink* after = has(i) ? m_links[i].get() : nullptr;
    if (before) before->setNext(after);
    if (after) after->setPrev(before);
  }
}

void VELMCurveSequencer::resetCrvDir() {
  for (crvChain& chain : m_chains)
    for (int i = 0; i < chain.size(); ++i)
      if (!chain[i]->isForward()) chain[i]->reverse();
}

void VELMCurveSequencer::init() {
  // The links hold the only record of which curves were turned, so this must come before the
  // chains are dropped.
  resetCrvDir();
  m_chains = {};  // not clear(), which would empty the list of a copy too
  m_largestGap = m_smallerEndGap = m_largerEndGap = kNoGap;
}

int VELMCurveSequencer::order() {
  init();
  // A curve given twice would sit in two links, and turning one would turn the other.
  std::unordered_set<const VELMSequenceBaseCurve*> placed;
  for (const VELMSequenceBaseCurveHandle& curve : m_curves)
    if (curve.IsValid() && placed.insert(curve.get()).second) place(new crvLink(curve, /*forward=*/true));
  mergeChains();
  measureEndGaps();
  m_largestGap = largestGapIn(m_chains);
  return m_chains.size();
}

void VELMCurveSequencer::place(const crvLinkHandle& link) {
  compareInfo fit;
  // The first fit within tolerance wins, not the closest, and the newest chain is tried first. The
  // result can therefore depend on the order of the curves.
  for (int i = m_chains.size() - 1; i >= 0; --i) {
    crvChain& chain = m_chains[i];
    if (isSealed(chain) || !chain.compareLink(link, fit)) continue;
    chain.add(link, fit);
    return;
  }
  m_chains.add(new crvChain(m_tolerance));
  m_chains.back()->add(link, {});
}

void VELMCurveSequencer::mergeChains() {
  // After a merge the next chain has moved into place j, so j stays. Each merge removes a chain,
  // which keeps the number of restarts finite.
  for (int j = 1; j < m_chains.size();) {
    const bool sealed = isSealed(*m_chains[j]);
    if (!mergeIntoAnother(j))
      ++j;
    else if (sealed)
      j = 1;  // The chains before have been tried against the ends of all open chains, but not against this seam.
  }
}

bool VELMCurveSequencer::mergeIntoAnother(int j) {
  compareInfo fit;
  for (int i = 0; i < m_chains.size(); ++i) {
    crvChain& chain = m_chains[i];
    // Only the receiving chain must be open. Chain j may be closed, and is then joined at its
    // seam.
    if (i == j || isSealed(chain) || !chain.compareChain(m_chains[j], fit)) continue;
    chain.addChain(m_chains[j], fit);
    m_chains.removeAt(j);
    return true;
  }
  return false;
}

void VELMCurveSequencer::measureEndGaps() {
  // A single chain is measured between its own two ends. With three or more chains, or none, the
  // values stay as init() set them.
  if (m_chains.size() == 1) m_smallerEndGap = m_largerEndGap = m_chains[0]->length();
  if (m_chains.size() != 2) return;
  compareInfo fit;
  m_chains[0]->compareChain(m_chains[1], fit);
  if (fit.m_reverse) m_chains[1]->reverse();
  m_smallerEndGap = fit.m_nearGap;
  m_largerEndGap = fit.m_farGap;
}

VELMDynamicArray<VELMSequenceBaseCurveHandle> VELMCurveSequencer::getFlatSeq(int first, int last) const {
  VELMDynamicArray<VELMSequenceBaseCurveHandle> curves;
  for (const crvChainHandle& chain : chainsBetween(m_chains, first, last))
    for (int i = 0; i < chain->size(); ++i) curves.add(chain->getLinkCurve(i));
  return curves;
}

VELMDynamicArray<VELMSequenceBaseCurveHandle> VELMCurveSequencer::getPosCurve(int first, int last, int pos) const {
  VELMDynamicArray<VELMSequenceBaseCurveHandle> curves;
  // Each chain contributes one entry, an empty handle if it has no link at `pos`, so results stay
  // in step with the chains.
  for (const crvChainHandle& chain : chainsBetween(m_chains, first, last)) curves.add(chain->getLinkCurve(pos));
  return curves;
}
