/*
 * Pads text to fixed-width console columns and writes numbers with a dot between each group of
 * three digits.
 */
#include "bsp/ReportFormat.h"

#include "platform/TextNumbers.h"

namespace {

// Adds one copy of `pad` per missing character, so text already `width` long or longer gets
// nothing, and a pad of several characters overshoots `width`.
std::string Padding(const std::string& text, int width, const std::string& pad) {
  std::string padding;
  for (int n = static_cast<int>(text.size()); n < width; ++n) padding += pad;
  return padding;
}

}  // namespace

std::string PadRight(const std::string& text, int width, const std::string& pad) {
  return text + Padding(text, width, pad);
}

std::string PadLeft(const std::string& text, int width, const std::string& pad) {
  return Padding(text, width, pad) + text;
}

// A leading minus sign (a negative value, as TextNumbers reads it) is kept out of the grouping:
// "-123456" gives n = 7 and sign = 1, so r = 6 fails r < 6 and no dot follows the sign, giving
// "-123.456".
std::string GroupThousands(const std::string& digits) {
  int n = static_cast<int>(digits.size());
  int sign = TextNumbers::ToInt(digits) < 0 ? 1 : 0;
  std::string grouped;
  for (int p = 1; p <= n; ++p) {
    grouped += digits[static_cast<size_t>(p - 1)];
    int r = n - p;
    if (r > 0 && r % 3 == 0 && r < n - sign) grouped += '.';
  }
  return grouped;
}
