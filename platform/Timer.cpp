/*
 * Runs each timer on a thread of its own, which sleeps on a condition variable until the
 * schedule's deadline and then counts and posts a tick. The tick_queued flag is set on posting and
 * cleared by EventQueue through TickDelivered, and while it is set no second tick of the timer is
 * pushed. The destructor stops and joins the thread before purging queued ticks.
 */
#include "platform/Timer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/EventQueue.h"
#include "platform/TickSchedule.h"

namespace {

// Bounds that keep the period representable as a clock duration.
constexpr double SHORTEST_PERIOD_SECONDS = 1e-6;
constexpr double LONGEST_PERIOD_SECONDS = 1e6;

bool IsValidFrequency(double ticks_per_second) {
  return std::isfinite(ticks_per_second) && ticks_per_second > 0.0;
}

bool IsTickOf(const SDL_Event& event, const void* timer) {
  return event.type == SDL_USEREVENT && event.user.code == Event::TIMER_TICK &&
         event.user.data1 == timer;
}

// Returns 0 to drop this timer's ticks and 1 to keep any other event.
int KeepOtherEvents(void* timer, SDL_Event* event) { return IsTickOf(*event, timer) ? 0 : 1; }

}  // namespace

Timer::Timer(double ticks_per_second) : events_ready(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
  if (!events_ready || !IsValidFrequency(ticks_per_second)) return;
  // Example: 50 ticks a second gives a 0.02 s period.
  double period =
      std::clamp(1.0 / ticks_per_second, SHORTEST_PERIOD_SECONDS, LONGEST_PERIOD_SECONDS);
  thread = std::thread(&Timer::Run, this, period);
}

Timer::~Timer() {
  if (thread.joinable()) {
    {
      std::lock_guard lock(stop_mutex);
      stop_requested = true;
    }
    stop_signal.notify_one();
    // Joined first, so no tick can be pushed after the filter has run.
    thread.join();
  }
  // A tick left in the queue would point at a timer that no longer exists.
  if (events_ready) {
    SDL_FilterEvents(KeepOtherEvents, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

void Timer::Run(double period_seconds) {
  using Clock = TickSchedule::Clock;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_seconds));
  TickSchedule schedule(Clock::now(), period);
  std::unique_lock lock(stop_mutex);
  // Returns false at the deadline, which is a tick, and true once stop is requested.
  while (!stop_signal.wait_until(lock, schedule.Deadline(), [this] { return stop_requested; })) {
    ticks.fetch_add(1);
    PostTick();
    schedule.Ticked(Clock::now());
  }
}

void Timer::PostTick() {
  if (tick_queued.exchange(true)) return;
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  event.user.code = Event::TIMER_TICK;
  event.user.data1 = this;
  if (SDL_PushEvent(&event) != 1) tick_queued.store(false);
}
