#pragma once

#include <list>

// Ordered lists of objects held by pointer. Inserting hands back the element's link, which
// the element keeps so that it can take itself out again in constant time.
template <typename T>
using LinkedList = std::list<T*>;

template <typename T>
using ListLink = typename std::list<T*>::iterator;

// An element's membership of at most one list of a kind, kept by the element: Join appends it,
// leaving the list it was in first; Leave takes it out in constant time and does nothing when it
// is in no list.
template <typename T>
struct ListPlace {
  LinkedList<T>* list = nullptr;
  ListLink<T> link{};

  void Join(LinkedList<T>& new_list, T* item) {
    Leave();
    list = &new_list;
    link = new_list.insert(new_list.end(), item);
  }
  void Leave() {
    if (list == nullptr) return;
    list->erase(link);
    list = nullptr;
  }
};
