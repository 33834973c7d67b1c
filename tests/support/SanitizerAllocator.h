// TYN_SANITIZER_ALLOCATOR is defined where a sanitizer's runtime owns the
// allocator (AddressSanitizer, ThreadSanitizer; under GCC or Clang), so that
// the C library's heap is not the one in use.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TYN_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TYN_SANITIZER_ALLOCATOR 1
#endif
