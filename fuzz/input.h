#pragma once

#include <velm/geometry.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The fuzzer's bytes, read as choices and numbers. Most bytes give a value that a sound caller might pass, and a few a
/// hostile one: NaN, infinite, huge, tiny, negative or reversed. Past its end the input reads as zeros.
class Input {
 public:
  explicit Input(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  int byte();
  /// Both bounds included.
  int between(int low, int high) { return low + byte() % (high - low + 1); }
  bool flag() { return byte() % 2 == 1; }
  bool oneIn(int n) { return byte() % n == n - 1; }
  template <class T>
  T oneOf(std::initializer_list<T> values) {
    return values.begin()[byte() % values.size()];
  }

  int hostileInteger();
  double hostileNumber();

  /// Mostly from 0 to `high`.
  int integer(int high) { return oneIn(kRarely) ? hostileInteger() : between(0, high); }
  /// Mostly `sound`.
  double mostly(double sound) { return oneIn(kRarely) ? hostileNumber() : sound; }
  /// Mostly from -4 to 4.
  double number() { return mostly(static_cast<std::int8_t>(byte()) / 32.0); }
  double tolerance() { return mostly(oneOf({1e-6, 1e-10, 1e-3, 0.1, 10.0})); }
  /// Mostly in or near `domain`, and often a hair beside a place where knots tend to be.
  double parameter(const Gk_Domain& domain);
  Gk_Domain range(const Gk_Domain& domain);
  VELMPoint2D parameters(const Gk_Span& span) { return {parameter(span.uDomain()), parameter(span.vDomain())}; }
  Gk_Span span(const Gk_Span& span) { return {range(span.uDomain()), range(span.vDomain())}; }
  /// Now and then a map that squeezes a span to nothing or blows it up past any period.
  Gk_LinMap map();
  Gk_BiLinMap biMap();

  template <int Dim = 3>
  velm::detail::PointOf<Dim> point() {
    velm::detail::PointOf<Dim> point;
    for (int c = 0; c < Dim; ++c) point[c] = number();
    return point;
  }
  /// The size of a frame: mostly 1, else tiny, huge or not a number.
  double frameSize() { return oneIn(4) ? oneOf({1e-3, 1e4, 1e-9, 1e14, 1e15, 1e-300, kNaN}) : 1; }
  /// Mostly none; else a step far from the origin.
  template <int Dim = 3>
  velm::detail::PointOf<Dim> farAway() {
    return oneIn(8) ? point<Dim>() * oneOf({1e6, 1e14, 1e15, 1e300}) : velm::detail::PointOf<Dim>();
  }

  template <int Dim = 3>
  VELMMorph<Dim> morph() {
    const VELMMorph<Dim> shift(point<Dim>()), scaling(mostly(oneOf({1.0, -1.0, 25.4})));
    if constexpr (Dim == 3)
      if (flag()) return VELMMorph3D(point(), number()).multiply(scaling);
    return shift.multiply(scaling);
  }

  /// Takes a few of the steps, in any order. A step may throw Gk_Exception, and the next goes on with what it left.
  void takeSome(std::initializer_list<std::function<void()>> steps);

 private:
  static constexpr int kRarely = 16;

  std::span<const std::uint8_t> m_bytes;
};
