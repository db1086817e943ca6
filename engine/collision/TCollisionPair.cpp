/*
 * Keeps the collision rules in pair_list, at most one per ordered pair of types, and creates each
 * type's entity list on first request.
 */
#include "engine/collision/TCollisionPair.h"

#include <algorithm>

LinkedList<TCollisionPair> TCollisionPair::pair_list;
std::array<std::unique_ptr<LinkedList<TEntity>>, TCollisionPair::TYPES> TCollisionPair::type_lists;

namespace {

bool ValidType(int type) { return type >= 0 && type < TCollisionPair::TYPES; }

}  // namespace

int TCollisionPair::Collisions(int src_type, int dest_type, int method, int response) {
  if (!ValidType(src_type) || !ValidType(dest_type)) return 0;
  // A linear search for an existing rule; (1, 2) and (2, 1) are separate rules.
  auto same = std::find_if(pair_list.begin(), pair_list.end(), [&](const TCollisionPair* p) {
    return p->src_type == src_type && p->des_type == dest_type;
  });
  TCollisionPair* pair = same != pair_list.end() ? *same : nullptr;
  if (pair == nullptr) {
    pair = new TCollisionPair();
    pair->src_type = src_type;
    pair->des_type = dest_type;
    pair_list.push_back(pair);
  }
  // Setting these on an existing rule keeps its place in pair_list, so the pass still visits it in
  // creation order.
  pair->col_method = method;
  pair->response = response;
  return 0;
}

int TCollisionPair::ClearCollisions() {
  // pair_list owns its rules: each is deleted before the list is emptied.
  for (TCollisionPair* pair : pair_list) delete pair;
  pair_list.clear();
  return 0;
}

LinkedList<TEntity>* TCollisionPair::TypeList(int type) {
  if (!ValidType(type)) return nullptr;
  auto& list = type_lists[static_cast<size_t>(type)];
  if (list == nullptr) list = std::make_unique<LinkedList<TEntity>>();
  return list.get();
}

LinkedList<TEntity>* TCollisionPair::ExistingTypeList(int type) {
  // Unlike TypeList this creates nothing: a type never asked for gives null, which the collision
  // pass skips.
  return ValidType(type) ? type_lists[static_cast<size_t>(type)].get() : nullptr;
}
