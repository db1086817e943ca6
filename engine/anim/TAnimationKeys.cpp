/*
 * Manages a bone's key tables as eleven parallel columns, the int flags and ten float tables, each
 * indexed by frame number. ForEachTable applies one action to every column, so Resize leaves them
 * all one length. Append concatenates each column in turn. Entries reports the shortest column, so
 * a reader that indexes by frame stays inside every array even when their lengths differ.
 */
#include "engine/anim/TAnimationKeys.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// Passes flags first and then each float table, so the action must accept both std::vector<int>
// and std::vector<float>; Resize uses a generic lambda for this.
template <typename Keys, typename Action>
void ForEachTable(Keys& keys, Action action) {
  action(keys.flags);
  for (auto* table : {&keys.px, &keys.py, &keys.pz, &keys.sx, &keys.sy, &keys.sz, &keys.qw,
                      &keys.qx, &keys.qy, &keys.qz}) {
    action(*table);
  }
}

}  // namespace

// frames is the highest frame number, so the tables need one more entry: frame_count 3 gives four
// entries, for frames 0 to 3.
TAnimationKeys::TAnimationKeys(int frame_count) : frames(frame_count) {
  Resize(frame_count + 1);
}

TAnimationKeys* TAnimationKeys::Copy() const { return new TAnimationKeys(*this); }

void TAnimationKeys::Resize(int entries) {
  // A negative count empties every table instead of turning into a huge size_t.
  const auto size = static_cast<size_t>(entries > 0 ? entries : 0);
  ForEachTable(*this, [size](auto& table) { table.resize(size); });
}

void TAnimationKeys::Append(const TAnimationKeys& more) {
  flags.insert(flags.end(), more.flags.begin(), more.flags.end());
  const std::vector<float>* sources[] = {&more.px, &more.py, &more.pz, &more.sx, &more.sy,
                                         &more.sz, &more.qw, &more.qx, &more.qy, &more.qz};
  std::vector<float>* targets[] = {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz};
  // sources and targets pair up by position, so both lists must keep the same order of tables.
  for (size_t i = 0; i < std::size(targets); ++i) {
    targets[i]->insert(targets[i]->end(), sources[i]->begin(), sources[i]->end());
  }
}

int TAnimationKeys::Entries() const {
  // Asked on every pose of every bone: a plain chain of comparisons.
  size_t entries = flags.size();
  entries = std::min(entries, px.size());
  entries = std::min(entries, py.size());
  entries = std::min(entries, pz.size());
  entries = std::min(entries, sx.size());
  entries = std::min(entries, sy.size());
  entries = std::min(entries, sz.size());
  entries = std::min(entries, qw.size());
  entries = std::min(entries, qx.size());
  entries = std::min(entries, qy.size());
  entries = std::min(entries, qz.size());
  return static_cast<int>(entries);
}
