#pragma once

// TARVIK_ADDRESS_SANITIZER is 1 in a build checked by AddressSanitizer, whichever compiler made
// it: the sanitizer serves every allocation itself (advice to the C library's allocator means
// nothing there) and reserves far more address space than a process limit would allow.
#if defined(__SANITIZE_ADDRESS__)
#define TARVIK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVIK_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TARVIK_ADDRESS_SANITIZER
#define TARVIK_ADDRESS_SANITIZER 0
#endif
