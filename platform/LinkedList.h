#pragma once

#include <list>

// Ordered lists of objects held by pointer. Inserting hands back the element's link, which
// the element keeps so that it can take itself out again in constant time.
template <typename T>
using LinkedList = std::list<T*>;

template <typename T>
using ListLink = typename std::list<T*>::iterator;
