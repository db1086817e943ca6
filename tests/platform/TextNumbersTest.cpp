/*
 * Checks how TextNumbers reads the number that starts a text: ToInt takes a sign, $ for hex and %
 * for binary and stops at the first invalid character, ToFloat takes the longest valid prefix.
 */
#include <gtest/gtest.h>

#include "platform/TextNumbers.h"

TEST(TextNumbers, IntegersInDecimalHexAndBinary) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"42", 42},   {"  -12abc", -12}, {"+7", 7},      {"", 0},          {"abc", 0},
      {"$1F", 31},  {"$ff", 255},      {"-$10", -16},  {"%101", 5},      {"%102", 2},
      {"1.9", 1},   {"\t5", 0},        {"4294967297", 1},
  };
  // Spaces are skipped but a tab is not, and 4294967297 reads as 1.
  for (const auto& c : cases) EXPECT_EQ(TextNumbers::ToInt(c.text), c.value) << c.text;
}

TEST(TextNumbers, FloatsReadTheLongestValidPrefix) {
  EXPECT_DOUBLE_EQ(TextNumbers::ToFloat("  -1024.5xyz"), -1024.5);
  EXPECT_DOUBLE_EQ(TextNumbers::ToFloat("1e3"), 1000.0);
  EXPECT_DOUBLE_EQ(TextNumbers::ToFloat("x1"), 0.0);
  EXPECT_DOUBLE_EQ(TextNumbers::ToFloat(""), 0.0);
}
