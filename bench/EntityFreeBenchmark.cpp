// Freeing entities that share one parent, against freeing as many entities without a parent
// (the linear cost: each leaves the world list through its own link), measured in the same run:
// 100,000 children of one pivot freed one by one from the first and from the last, and freed
// all at once by freeing the pivot. Each run builds its entities afresh, untimed; the first run
// of the process is printed apart from the median. Needs no display.
//
//   EntityFreeBenchmark [CHILDREN]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/BenchTiming.h"
#include "engine/api/tarvik.h"

namespace {

constexpr int RUNS = 7;
constexpr int DEFAULT_CHILDREN = 100000;

struct Figure {
  const char* what;
  std::function<void()> prepare;
  std::function<void()> work;
  std::vector<double> ms;
};

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : DEFAULT_CHILDREN;

  TPivot* parent = nullptr;
  std::vector<TEntity*> entities;
  auto make = [&](bool with_parent) {
    parent = with_parent ? TPivot::CreatePivot(nullptr) : nullptr;
    entities.clear();
    for (int i = 0; i < count; ++i) entities.push_back(TPivot::CreatePivot(parent));
  };
  auto free_forward = [&] {
    for (TEntity* entity : entities) entity->FreeEntity();
  };
  auto free_backward = [&] {
    for (auto it = entities.rbegin(); it != entities.rend(); ++it) (*it)->FreeEntity();
  };
  auto free_parent_after = [&](const std::function<void()>& free_children) {
    return [&, free_children] {
      free_children();
      parent->FreeEntity();
    };
  };

  std::vector<Figure> figures = {
      {"baseline: parentless, one by one", [&] { make(false); }, free_forward, {}},
      {"children, one by one from the first", [&] { make(true); }, free_parent_after(free_forward), {}},
      {"children, one by one from the last", [&] { make(true); }, free_parent_after(free_backward), {}},
      {"children, by freeing their parent", [&] { make(true); }, [&] { parent->FreeEntity(); }, {}},
  };
  // In turns, so that a change in the machine's load falls on every figure alike.
  for (int run = 0; run < RUNS; ++run) {
    for (Figure& figure : figures) {
      figure.prepare();
      figure.ms.push_back(BenchTiming::Ms(figure.work));
    }
  }

  const double baseline = BenchTiming::Median(figures.front().ms);
  std::printf("Freeing %d entities: median of %d runs, each on entities made afresh\n", count, RUNS);
  std::printf("  %-40s %12s %12s %10s\n", "", "first ms", "median ms", "/ baseline");
  for (const Figure& figure : figures) {
    const double median = BenchTiming::Median(figure.ms);
    std::printf("  %-40s %12.2f %12.2f %10.2f\n", figure.what, figure.ms.front(), median, median / baseline);
  }
  return TEntity::entity_list.empty() ? 0 : 1;
}
