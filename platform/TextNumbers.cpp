/*
 * Converts text to numbers and back for map text and the console. ToFloat uses atof, ToInt parses
 * by hand with a base prefix, and FromFloat formats with to_chars.
 */
#include "platform/TextNumbers.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

double TextNumbers::ToFloat(const std::string& text) {
  return std::atof(text.c_str());
}

int TextNumbers::ToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  // Unsigned arithmetic makes overflow wrap modulo 2^32 instead of being undefined.
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    // Any non-digit maps to `base`, which ends the loop. For example, "$1G" gives 1.
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : base;
    if (digit >= base) break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  // Negation modulo 2^32: "-5" gives 4294967291, which converts back to -5.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

std::string TextNumbers::FromFloat(float value) {
  // -0.0 compares equal to 0.0, so it is replaced by positive zero.
  if (value == 0.0f) value = 0.0f;  // no "-0"
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return std::string(text, result.ptr);
}
