#pragma once

#include <velm/base/export.h>

#include <iosfwd>
#include <string_view>

/// Writes indented text dumps to a stream. Numbers take their shortest round-trip form, whatever the locale.
///
///     out << out.margin() << "Line : " << out.endl();
///     const VELMStreamFormatter::Indent indent(out);
///     out << out.margin() << "RootPoint: " << root << out.endl();
class VELM_BASE_API VELMStreamFormatter {
 public:
  /// The indentation, two spaces a level; written at the start of a line.
  struct Margin {
    int level = 0;
  };

  /// Deepens the margin by one level for as long as it lives.
  class Indent {
   public:
    explicit Indent(VELMStreamFormatter& out) : m_margin(out.m_margin) { ++m_margin.level; }
    Indent(const Indent&) = delete;
    Indent& operator=(const Indent&) = delete;
    ~Indent() { --m_margin.level; }

   private:
    Margin& m_margin;
  };

  /// The stream must outlive the formatter.
  explicit VELMStreamFormatter(std::ostream& stream) : m_stream(stream) {}

  Margin margin() const { return m_margin; }
  std::string_view endl() const { return "\n"; }
  std::string_view separator() const { return " "; }

  VELMStreamFormatter& operator<<(Margin margin);
  VELMStreamFormatter& operator<<(std::string_view text);
  VELMStreamFormatter& operator<<(int value);
  VELMStreamFormatter& operator<<(double value);

 private:
  std::ostream& m_stream;
  Margin m_margin;
};
