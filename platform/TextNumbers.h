#pragma once

#include <string>

// Number conversions of text as the map text and the console use them.
class TextNumbers {
public:
  // The C library's atof: leading white space skipped, the longest valid prefix, 0 without one.
  static double ToFloat(const std::string& text);
  // Leading blanks skipped, an optional sign, then decimal digits up to the first other
  // character; "$" introduces hexadecimal and "%" binary digits. 0 when there are no digits.
  // Wraps around on overflow like a 32-bit register instead of failing.
  static int ToInt(const std::string& text);
  // A float as text: at most six significant digits without trailing zeros ("12.5", "0.707107",
  // "4096"), an exponent beyond that range ("1.5e+07"), "0" for either zero, "nan", "inf", "-inf".
  static std::string FromFloat(float value);
};
