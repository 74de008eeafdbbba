/*
 * Turns the fuzzer's bytes into choices, numbers, parameters, ranges and maps. Everything is drawn
 * through `byte`, which takes from the front, so the same input replays the same run, and an extra
 * draw shifts the meaning of all bytes after it.
 */
#include "input.h"

#include <bit>
#include <limits>

int Input::byte() {
  if (m_bytes.empty()) return 0;
  const int value = m_bytes.front();
  m_bytes = m_bytes.subspan(1);
  return value;
}

int Input::hostileInteger() {
  using Limits = std::numeric_limits<int>;
  return oneOf({0, -1, -2, 300, 70'000, 1 << 30, Limits::max() - 1, Limits::max(), Limits::min()});
}

double Input::hostileNumber() {
  using Limits = std::numeric_limits<double>;
  if (oneIn(8)) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
    return std::bit_cast<double>(bits);
  }
  const double size = oneOf({0.0, Limits::quiet_NaN(), Limits::infinity(), Limits::max(), Limits::denorm_min(), 1e-300,
                             1e-16, 1e-10, 1e-6, 1.0, 1e3, 1e9, 1e16, 1e154});
  return flag() ? -size : size;
}

double Input::parameter(const Gk_Domain& domain) {
  const Gk_Domain around = domain.isBounded() ? domain : Gk_Domain(0, Gk_Def::VELM2PI);
  // Twelfths reach halves, thirds and quarters exactly. The wide choice runs from -2 to 3, up to
  // two lengths outside the domain.
  const double fraction = oneIn(8) ? between(-24, 36) / 12.0 : between(0, 12) / 12.0;
  const double hair = oneIn(4) ? oneOf({1e-15, 5e-11, 1.5e-10, 1e-6, 0.01}) * oneOf({1, -1}) : 0;
  return mostly(around.locate(fraction) + hair);
}

Gk_Domain Input::range(const Gk_Domain& domain) {
  if (!flag()) return oneIn(8) ? Gk_Domain() : domain;
  const double a = parameter(domain);
  if (oneIn(8)) {
    // Many turns, or far more than a period.
    const double width = oneOf({2 * Gk_Def::VELM2PI + 1e-9, 325 * Gk_Def::VELM2PI, 6e3, 1e4, 1e15, 1e300});
    return flag() ? Gk_Domain(a, a + width) : Gk_Domain(a - width, a + width);
  }
  const double b = parameter(domain);
  // Puts the ends in ascending order, except one time in sixteen: 0.25 and 0.75 then give the
  // range from 0.75 to 0.25.
  return (a < b) != oneIn(kRarely) ? Gk_Domain(a, b) : Gk_Domain(b, a);
}

Gk_LinMap Input::map() {
  if (oneIn(8)) return {oneOf({0.0, 1e-300, -6.7e153, 1e16, -1e-12, kNaN}), mostly(number())};
  return {mostly(oneOf({1.0, -1.0, 2.0, -0.3})), number()};
}

Gk_BiLinMap Input::biMap() {
  if (oneIn(8)) {
    // Rows that may be zero or alike, so that the map has no inverse.
    const Gk_LinMapExt row{number(), number(), number()};
    return {row, oneIn(4) ? row : Gk_LinMapExt{number() * oneOf({1.0, 0.0, 1e-300}), number(), number()}};
  }
  return {map(), map(), flag()};
}

void Input::takeSome(std::initializer_list<std::function<void()>> steps) {
  // Once the bytes run out, each remaining round takes the first step.
  for (int left = between(1, 5); left > 0; --left) {
    try {
      steps.begin()[byte() % steps.size()]();
    } catch (const Gk_Exception&) {
      // One of the three ways to turn bad data down, beside a refusal and a report.
    }
  }
}
