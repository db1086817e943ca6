#pragma once

#include <functional>
#include <vector>

// Wall-clock timing shared by the benchmarks: the median of repeated runs, which a shared,
// noisy machine disturbs less than the mean.
class BenchTiming {
public:
  // Milliseconds that one call of `work` takes.
  static double Ms(const std::function<void()>& work);
  // The middle value (the upper of the two middle ones for an even count); 0 for none.
  static double Median(std::vector<double> values);
  // The median milliseconds of `runs` calls of `work`, each after an untimed call of `prepare`.
  static double MedianMs(int runs, const std::function<void()>& prepare,
                         const std::function<void()>& work);
  static double MedianMs(int runs, const std::function<void()>& work);
};
