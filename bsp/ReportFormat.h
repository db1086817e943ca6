#pragma once

#include <string>

// Layout of the loader's console report.

// `text` followed by `pad` up to `width` characters; never cut.
std::string PadRight(const std::string& text, int width, const std::string& pad);
// `pad` up to `width` characters followed by `text`; never cut.
std::string PadLeft(const std::string& text, int width, const std::string& pad);
// Decimal digits with "." between groups of three counted from the right: 1234567 -> 1.234.567.
std::string GroupThousands(const std::string& digits);
