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
#include "platform/TickSchedule.h"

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

  // Waits until `timer` has counted `ticks`, however slowly the machine lets it run; false after
  // a minute without. Once a timer has counted two ticks its first tick was posted, and with no
  // one taking ticks off the queue exactly one of its ticks waits there.
  static bool CountsTicks(const Timer& timer, int ticks) {
    for (int waited_ms = 0; timer.Ticks() < ticks; ++waited_ms) {
      if (waited_ms == 60000) return false;
      std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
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
  ASSERT_TRUE(CountsTicks(timer, 10));
  EXPECT_EQ(QueuedTicksOf(&timer), 1);
  int ticks = timer.Ticks();
  auto elapsed = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  // Merged ticks still count, but never more than the time allows.
  EXPECT_LE(ticks, elapsed.count() + 1);

  // Taking the tick lets the next one through.
  EXPECT_EQ(NextTick().source, &timer);
  EXPECT_EQ(NextTick().source, &timer);
}

TEST_F(TimerTest, TicksOfDifferentTimersAreNotMerged) {
  Timer first(1000);
  Timer second(1000);
  ASSERT_TRUE(CountsTicks(first, 2));
  ASSERT_TRUE(CountsTicks(second, 2));
  EXPECT_EQ(QueuedTicksOf(&first), 1);
  EXPECT_EQ(QueuedTicksOf(&second), 1);
}

TEST_F(TimerTest, DestroyedTimerLeavesNoTickBehind) {
  auto timer = std::make_unique<Timer>(1000);
  const auto address = reinterpret_cast<std::uintptr_t>(timer.get());
  ASSERT_TRUE(CountsTicks(*timer, 2));
  ASSERT_EQ(QueuedTicksAt(address), 1);
  timer.reset();
  EXPECT_EQ(QueuedTicksAt(address), 0);
}

// The schedule with times the test gives: ticks keep to the grid of the start while they come
// in time, even late within a period; one that comes a whole period late or more starts the
// grid afresh from when it came, so the ticks missed during a stall do not follow in a burst.
TEST(TickScheduleTest, KeepsToItsPeriodAndStartsAfreshAfterAStall) {
  using Clock = TickSchedule::Clock;
  const Clock::time_point start{};
  const auto at = [&](int ms) { return start + milliseconds(ms); };
  TickSchedule schedule(start, milliseconds(10));
  const struct {
    int ticked_at_ms;
    int next_deadline_ms;
  } steps[] = {
      {10, 20},   // on time
      {25, 30},   // late within the period: the grid holds
      {39, 40},   // late by most of the period
      {95, 105},  // five periods late: afresh from 95, not 50, 60, 70 ... at once
      {105, 115},
  };
  EXPECT_EQ(schedule.Deadline(), at(10));
  for (const auto& step : steps) {
    schedule.Ticked(at(step.ticked_at_ms));
    EXPECT_EQ(schedule.Deadline(), at(step.next_deadline_ms)) << "ticked at " << step.ticked_at_ms << " ms";
  }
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
  // Not a wait of the period (up to 11 days): only a machine that stops would take this long.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
