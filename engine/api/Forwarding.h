#pragma once

// How the procedural functions hand a call on to the object it is about, if there is one: a
// command returns 0 whatever happened; a query returns the operation's result, or its type's zero
// (none for objects) when there is no object.
namespace Forwarding {

template <typename T, typename Op>
int Command(T* receiver, Op op) {
  if (receiver != nullptr) op(*receiver);
  return 0;
}

template <typename T, typename Op>
auto Query(T* receiver, Op op) -> decltype(op(*receiver)) {
  if (receiver == nullptr) return {};
  return op(*receiver);
}

}  // namespace Forwarding
