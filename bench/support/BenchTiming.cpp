/*
 * Wall-clock times in milliseconds are taken from Clock::Seconds. MedianMs calls prepare and then
 * times work for each run before taking the median, and the two-argument form passes an empty
 * prepare.
 */
#include "bench/support/BenchTiming.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"

double BenchTiming::Ms(const std::function<void()>& work) {
  const double start = Clock::Seconds();
  work();
  return (Clock::Seconds() - start) * 1000.0;
}

double BenchTiming::Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // With 4 sorted values this picks index 2.
  return values[values.size() / 2];
}

double BenchTiming::MedianMs(int runs, const std::function<void()>& prepare,
                             const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    prepare();
    times.push_back(Ms(work));
  }
  return Median(std::move(times));
}

double BenchTiming::MedianMs(int runs, const std::function<void()>& work) {
  return MedianMs(runs, [] {}, work);
}
