#pragma once

/// The answer of a query: 0 for success, else a code. It converts to its code, so `if (result)` tests for failure.
class VELMResult {
 public:
  static constexpr long Ok = 0;
  /// The identifier did not resolve, the entity is of another kind, or the work could not be done.
  static constexpr long Failure = 0x1000001;
  /// The two answers of optional queries that a class does not provide.
  static constexpr long NotImplemented = 0x1000004;
  static constexpr long NotSupported = 0x1000005;

  constexpr VELMResult(long code = Ok) : m_code(code) {}
  constexpr operator long() const { return m_code; }

 private:
  long m_code;
};
