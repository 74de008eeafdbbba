#pragma once

#include <velm/base/VELMDynamicArray.h>
#include <velm/base/VELMPoint.h>
#include <velm/curve/VELMHandle.h>
#include <velm/export.h>

#include <memory>

/// The two end points of a curve or of a chain of curves, and whether they are still in their first order.
class Link {
 public:
  virtual ~Link() = default;
  virtual const VELMPoint* startPt() const = 0;
  virtual const VELMPoint* endPt() const = 0;
  /// The distance from start to end.
  virtual double length() const = 0;
  virtual void reverse() = 0;
  /// Null changes nothing.
  virtual void setStartPt(const VELMPoint* point) = 0;
  virtual void setEndPt(const VELMPoint* point) = 0;

  void setForward(bool forward) { m_forward = forward; }
  bool isForward() const { return m_forward; }

 protected:
  Link() = default;
  Link(const Link&) = default;
  Link& operator=(const Link&) = default;

 private:
  bool m_forward = true;
};

namespace velm::detail {

template <int Dim>
class PointLink : public Link {
 public:
  const VELMPoint* startPt() const override { return &m_start; }
  const VELMPoint* endPt() const override { return &m_end; }
  double length() const override { return m_start.DistanceTo(m_end); }
  void reverse() override {
    setForward(!isForward());
    std::swap(m_start, m_end);
  }
  void setStartPt(const VELMPoint* point) override {
    if (point) point->CopyIn(m_start);
  }
  void setEndPt(const VELMPoint* point) override {
    if (point) point->CopyIn(m_end);
  }

 private:
  PointOf<Dim> m_start;
  PointOf<Dim> m_end;
};

}  // namespace velm::detail

class Link2D : public velm::detail::PointLink<2> {};
class Link3D : public velm::detail::PointLink<3> {};

/// What VELMCurveSequencer needs of a curve. Callers wrap their own curves in it.
class VELMSequenceBaseCurve : public VELMReferenceCount {
 public:
  /// A new point, which the caller deletes; or null.
  virtual VELMPoint* eval(double t) const = 0;
  virtual void reverse() = 0;
  /// A new Link2D or Link3D, which the caller deletes.
  virtual Link* createLink() const = 0;
  virtual void getRange(double& low, double& high) const = 0;
};

/// How a candidate would join a chain.
struct compareInfo {
  double m_nearGap = 0;    ///< between the two ends that would join
  double m_farGap = 0;     ///< between the other two
  bool m_append = false;   ///< after the chain, not before it
  bool m_reverse = false;  ///< against its present direction
};

/// Orders curves, given in any order and direction, into chains that run end to end within a tolerance.
///
/// The callers' curves are REVERSED IN PLACE where a chain needs it. order(), init() and resetCrvDir() undo the
/// earlier reversals; destruction does not. Copies share their curves and chains.
class VELM_GEOMETRY_API VELMCurveSequencer {
 public:
  /// A curve in a chain.
  class VELM_GEOMETRY_API crvLink : public VELMReferenceCount {
   public:
    /// Without `forward` the ends are taken in the opposite order; the curve is left as it is.
    crvLink(const VELMSequenceBaseCurveHandle& curve, bool forward);
    crvLink(const crvLink& other);
    crvLink& operator=(const crvLink&) = delete;

    VELMSequenceBaseCurveHandle getCurve() const { return m_curve; }
    const VELMPoint* startPt() const { return m_link->startPt(); }
    const VELMPoint* endPt() const { return m_link->endPt(); }
    double length() const { return m_link->length(); }
    void setStartPt(const VELMPoint* point) { m_link->setStartPt(point); }
    void setEndPt(const VELMPoint* point) { m_link->setEndPt(point); }
    bool isForward() const { return m_link->isForward(); }
    /// Reverses the curve too.
    void reverse();
    void setNext(crvLink* next) { m_next = next; }
    void setPrev(crvLink* prev) { m_prev = prev; }

   private:
    VELMSequenceBaseCurveHandle m_curve;
    std::unique_ptr<Link> m_link;
    crvLink* m_next = nullptr;
    crvLink* m_prev = nullptr;
  };
  using crvLinkHandle = VELMHandle<crvLink>;

  class crvChain;
  class crvChainHandle : public VELMHandle<crvChain> {
   public:
    using VELMHandle::VELMHandle;
    operator crvChain&() const { return *get(); }
  };

  /// Curves that run end to end. A chain has no ends until it has a link: whatever needs them before that is reported,
  /// and gives null, 0 or false.
  class VELM_GEOMETRY_API crvChain : public VELMReferenceCount {
   public:
    explicit crvChain(double tolerance) : m_tolerance(tolerance) {}
    /// A list and ends of its own, over the same links.
    crvChain(const crvChain& other);
    crvChain& operator=(const crvChain&) = delete;

    double tolerance() const { return m_tolerance; }
    int size() const { return m_links.size(); }
    const VELMPoint* startPt() const { return hasEnds() ? m_ends->startPt() : nullptr; }
    const VELMPoint* endPt() const { return hasEnds() ? m_ends->endPt() : nullptr; }
    /// The gap between the chain's two ends, NOT its length along the curves.
    double length() const { return hasEnds() ? m_ends->length() : 0; }
    void setStartPt(const VELMPoint* point);
    void setEndPt(const VELMPoint* point);
    bool closed() const { return hasEnds() && m_ends->length() <= m_tolerance; }
    static double pointDist(const VELMPoint* a, const VELMPoint* b) { return a->DistanceTo(*b); }

    /// Wraps around, so that -1 is the last link. On an empty chain it reports and gives an empty handle.
    const crvLinkHandle& operator[](int i) const;
    /// Does NOT wrap, and does not test the index.
    crvLinkHandle& operator[](int i) { return m_links[i]; }
    /// An empty handle, or -1, for a link that is not there.
    VELMSequenceBaseCurveHandle getLinkCurve(int i) const;
    double getLinklength(int i) const { return has(i) ? m_links[i]->length() : -1; }

    /// Finds how the candidate fits best, and tells whether that is within the tolerance. The two ends that join are
    /// the nearest of the four pairs, one end of the chain and one of the candidate; the nearer gap is theirs and the
    /// farther gap that between the other two ends. Where both directions have the same nearest distance, the one
    /// with the lesser farther gap is taken, and the present one among equals.
    bool compareLink(const crvLinkHandle& link, compareInfo& fit) const;
    bool compareChain(const crvChainHandle& chain, compareInfo& fit) const;
    /// Joins the candidate as `fit` says, but after the chain when both ends fit alike. False for an empty handle.
    bool add(crvLinkHandle link, compareInfo fit);
    bool addChain(crvChainHandle chain, compareInfo fit);
    /// These take in the links and leave the ends as they are.
    void prependChain(const crvChainHandle& chain) { insertLinks(0, chain->m_links); }
    void appendChain(const crvChainHandle& chain) { insertLinks(size(), chain->m_links); }
    void reverse();

   private:
    bool has(int i) const { return i >= 0 && i < size(); }
    bool hasEnds() const;
    bool compareEnds(const VELMPoint* start, const VELMPoint* end, compareInfo& fit) const;
    bool goesAfter(const compareInfo& fit) const;
    void insertLinks(int at, const VELMDynamicArray<crvLinkHandle>& links);
    void connect(int first, int last);

    double m_tolerance;
    std::unique_ptr<Link> m_ends;
    VELMDynamicArray<crvLinkHandle> m_links;
  };

  /// Empty handles among the curves are skipped.
  VELMCurveSequencer(const VELMDynamicArray<VELMSequenceBaseCurveHandle>& curves, double tolerance)
      : m_curves(curves), m_tolerance(tolerance) {}
  VELMCurveSequencer(const VELMCurveSequencer&) = default;
  VELMCurveSequencer& operator=(const VELMCurveSequencer&) = default;
  virtual ~VELMCurveSequencer() = default;

  /// Gives every curve its own direction back. The chains stay, though they no longer run end to end.
  void resetCrvDir();
  /// resetCrvDir(), and forgets the chains and the gaps.
  void init();
  /// Builds the chains anew and returns their number. A curve given more than once is placed once. A chain that is
  /// closed within a thousandth of the tolerance takes no more curves, but an open chain that ends at its seam takes
  /// it in. Of exactly two chains, the second is turned only where that makes their nearest ends face each other.
  int order();

  /// The curves of the chains from `first` to before `last`, in order. A `last` outside 1..count stands for the count
  /// of chains, and a `first` outside 0..last for 0.
  VELMDynamicArray<VELMSequenceBaseCurveHandle> getFlatSeq(int first, int last) const;
  /// Curve `pos` of each of those chains; an empty handle where there is none.
  VELMDynamicArray<VELMSequenceBaseCurveHandle> getPosCurve(int first, int last, int pos) const;

 private:
  void place(const crvLinkHandle& link);
  void mergeChains();
  bool mergeIntoAnother(int j);
  void measureEndGaps();

  VELMDynamicArray<VELMSequenceBaseCurveHandle> m_curves;
  double m_tolerance;
  VELMDynamicArray<crvChainHandle> m_chains;

 public:
  static constexpr double kNoGap = -1;

  /// The widest gap between two links that follow each other in a chain; kNoGap when no chain has two links.
  double m_largestGap = kNoGap;
  /// Of a single chain, both are the gap between its ends. Of two chains, they are the gap between their two nearest
  /// ends and the gap between the other two, the lesser first.
  double m_smallerEndGap = kNoGap;
  double m_largerEndGap = kNoGap;
};
