/*
 * Checks that DebugLog hands a line only to the sink set when it is written: lines before any
 * sink, or after SetSink(nullptr), are lost.
 */
#include "platform/DebugLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DebugLogTest, LinesReachTheSinkUntilItIsCleared) {
  std::vector<std::string> lines;
  DebugLog::Write("before any sink");
  DebugLog::SetSink([&](const std::string& line) { lines.push_back(line); });
  DebugLog::Write("one");
  DebugLog::SetSink(nullptr);
  DebugLog::Write("after");
  EXPECT_EQ(lines, std::vector<std::string>{"one"});
}

}  // namespace
