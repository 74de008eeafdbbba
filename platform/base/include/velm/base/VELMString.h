#pragma once

#include <string>
#include <string_view>

/// A text of 16-bit characters.
class VELMString {
 public:
  VELMString() = default;
  VELMString(const char16_t* text) : m_text(text) {}

  std::u16string_view view() const { return m_text; }
  bool operator==(const VELMString& other) const = default;
  friend VELMString operator+(VELMString front, const VELMString& back) {
    front.m_text += back.m_text;
    return front;
  }

 private:
  std::u16string m_text;
};

/// The 8-bit form of a text, with `replacement` for each character that is not ASCII, or not Latin-1 with `latin1`.
class VELMStringAsciiCharUtil {
 public:
  explicit VELMStringAsciiCharUtil(const VELMString& text, bool latin1 = false, char replacement = '_') {
    for (const char16_t c : text.view()) m_text += c <= (latin1 ? 0xff : 0x7f) ? static_cast<char>(c) : replacement;
  }

  const char* c_str() const { return m_text.c_str(); }

 private:
  std::string m_text;
};
