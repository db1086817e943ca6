/*
 * Holds a bank's zeroed buffer; a size of zero or less gives an empty one.
 */
#include "platform/Bank.h"

Bank::Bank(int size) : bytes(size > 0 ? static_cast<size_t>(size) : 0) {}
