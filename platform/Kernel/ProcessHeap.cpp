#include "platform/Kernel/ProcessHeap.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

namespace {

// Address, thread and memory sanitizers each replace the C library's
// allocator with their own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitizerHeap = true;
#else
constexpr bool kSanitizerHeap = false;
#endif
#else
constexpr bool kSanitizerHeap = false;
#endif

bool ApplyHeapPolicy() {
  // A sanitizer's allocator stands in for the C library's and keeps its own
  // policy; the settings would not reach it.
  if (kSanitizerHeap) return false;
#if defined(__GLIBC__)
  // Setting any of these also fixes the thresholds, which the C library
  // would otherwise raise and lower as the program frees mapped blocks.
  const bool kept = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptHeapTopBytes)) == 1;
  const bool padded = mallopt(M_TOP_PAD, static_cast<int>(kHeapGrowthPadBytes)) == 1;
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlockBytes)) == 1;
  const bool settled = kept && padded && mapped;
  if (!settled) std::fprintf(stderr, "process heap: the C library refused part of the heap policy\n");
  return settled;
#else
  // The Windows process heap keeps freed memory by itself (low-fragmentation
  // heap); nothing to settle there.
  return false;
#endif
}

}  // namespace

bool SettleProcessHeap() {
  static const bool settled = ApplyHeapPolicy();
  return settled;
}

}  // namespace Platform
