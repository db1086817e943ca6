#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>

#include "platform/EventQueue.h"
#include "platform/Input.h"

namespace {

using std::chrono::milliseconds;

class TimerTest : public ::testing::Test {
protected:
  void SetUp() override {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // Counts the ticks from the timer at `timer` waiting in the queue, leaving the queue as it is.
  // Timers are identified by address so that a destroyed one can still be looked for.
  static int QueuedTicksOf(const void* timer) {
    return QueuedTicksAt(reinterpret_cast<std::uintptr_t>(timer));
  }
  static int QueuedTicksAt(std::uintptr_t timer) {
    std::array<SDL_Event, 256> events;
    int count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_PEEKEVENT,
                               SDL_USEREVENT, SDL_USEREVENT);
    int ticks = 0;
    for (int i = 0; i < count; ++i) {
      const SDL_UserEvent& user = events[static_cast<size_t>(i)].user;
      if (user.code == Event::TIMER_TICK && reinterpret_cast<std::uintptr_t>(user.data1) == timer) {
        ++ticks;
      }
    }
    return ticks;
  }

  // The next timer tick, skipping other events; NONE when none comes within a second.
  Event NextTick() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      Event event = queue.WaitEvent(1000);
      if (event.id == Event::TIMER_TICK) return event;
    }
    return {};
  }

  Input input;
  EventQueue queue{input};
};

TEST_F(TimerTest, WaitEventReturnsTickWithTimerAsSource) {
  Timer timer(60);
  ASSERT_TRUE(timer.IsRunning());
  Event event = NextTick();
  EXPECT_EQ(event.id, Event::TIMER_TICK);
  EXPECT_EQ(event.source, &timer);
  EXPECT_GE(timer.Ticks(), 1);
}

TEST_F(TimerTest, SlowConsumerFindsOneMergedTick) {
  auto start = std::chrono::steady_clock::now();
  Timer timer(1000);
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(QueuedTicksOf(&timer), 1);
  int ticks = timer.Ticks();
  auto elapsed = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  // Merged ticks still count; missed ones after a stall do not come in a burst.
  EXPECT_GE(ticks, 10);
  EXPECT_LE(ticks, elapsed.count() + 1);

  // Taking the tick lets the next one through.
  EXPECT_EQ(NextTick().source, &timer);
  EXPECT_EQ(NextTick().source, &timer);
}

TEST_F(TimerTest, TicksOfDifferentTimersAreNotMerged) {
  Timer first(1000);
  Timer second(1000);
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(QueuedTicksOf(&first), 1);
  EXPECT_EQ(QueuedTicksOf(&second), 1);
}

TEST_F(TimerTest, DestroyedTimerLeavesNoTickBehind) {
  auto timer = std::make_unique<Timer>(1000);
  const auto address = reinterpret_cast<std::uintptr_t>(timer.get());
  std::this_thread::sleep_for(milliseconds(20));
  ASSERT_EQ(QueuedTicksAt(address), 1);
  timer.reset();
  EXPECT_EQ(QueuedTicksAt(address), 0);
}

TEST_F(TimerTest, InvalidFrequencyNeverTicks) {
  for (double frequency : {0.0, -60.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    Timer timer(frequency);
    EXPECT_FALSE(timer.IsRunning()) << frequency;
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(timer.Ticks(), 0) << frequency;
    EXPECT_EQ(QueuedTicksOf(&timer), 0) << frequency;
  }
}

TEST_F(TimerTest, ExtremeFrequenciesStopPromptly) {
  auto start = std::chrono::steady_clock::now();
  for (double frequency : {1e-300, 1e300}) {
    Timer timer(frequency);
    EXPECT_TRUE(timer.IsRunning()) << frequency;
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
