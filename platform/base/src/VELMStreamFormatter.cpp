/*
 * Turns margins and numbers into text and passes it all through the string_view overload, the one
 * place that touches the stream. Its unformatted write ignores the stream's width and fill.
 */
#include <velm/base/VELMStreamFormatter.h>

#include <charconv>
#include <iterator>
#include <ostream>

namespace {

template <class Number>
VELMStreamFormatter& writeNumber(VELMStreamFormatter& out, Number value) {
  // Room for the longest shortest-form double, such as -2.2250738585072014e-308 with 24
  // characters, so to_chars cannot run out of space.
  char text[32];
  return out << std::string_view(text, std::to_chars(text, std::end(text), value).ptr);
}

}  // namespace

VELMStreamFormatter& VELMStreamFormatter::operator<<(Margin margin) {
  for (int level = 0; level < margin.level; ++level) *this << "  ";
  return *this;
}

VELMStreamFormatter& VELMStreamFormatter::operator<<(std::string_view text) {
  m_stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  return *this;
}

VELMStreamFormatter& VELMStreamFormatter::operator<<(int value) { return writeNumber(*this, value); }

VELMStreamFormatter& VELMStreamFormatter::operator<<(double value) { return writeNumber(*this, value); }
