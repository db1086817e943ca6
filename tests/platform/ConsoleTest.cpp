#include "platform/Console.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A call that fails part-way, as a level load may, muted or not as it asks.
void FailWhile(bool muted) {
  Console::MuteScope mute(muted);
  throw std::runtime_error("failed");
}

// The console's mute is process-wide: a scope that switches it must leave it as it found it
// however it ends, and an inner scope that asks for the report cannot undo an outer mute.
TEST(Console, AMuteScopeLeavesTheConsoleAsItFoundItEvenWhenAnExceptionEndsIt) {
  for (const bool before : {false, true}) {
    for (const bool muted : {false, true}) {
      Console::Mute(before);
      EXPECT_THROW(FailWhile(muted), std::runtime_error);
      EXPECT_EQ(Console::Muted(), before) << "muted before " << before << ", in the scope " << muted;
    }
  }
  Console::Mute(true);
  {
    Console::MuteScope report(false);
    EXPECT_TRUE(Console::Muted()) << "an outer mute holds";
  }
  Console::Mute(false);
  {
    Console::MuteScope quiet(true);
    testing::internal::CaptureStdout();
    Console::PrintLine("dropped");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  EXPECT_FALSE(Console::Muted());
}

}  // namespace
