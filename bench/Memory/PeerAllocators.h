#pragma once

// mimalloc and jemalloc as peers of the memory spaces, loaded at run time
// through their own entry points (mi_malloc/mi_free, mallocx/dallocx). Linking
// either would replace malloc in the whole program and take away the C
// library's allocator as the third peer.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace BenchSupport {

struct PeerAllocator {
  void* (*allocate)(std::size_t) = nullptr;
  void (*free)(void*) = nullptr;
  std::string missing;  // why it is not available
  bool Available() const { return allocate != nullptr && free != nullptr; }
};

namespace detail {

// jemalloc keeps its thread data in static TLS, which a library loaded after
// start-up finds only when the C library was told to set room aside. The
// program restarts itself once with that room.
constexpr const char* kTlsTunable = "glibc.rtld.optional_static_tls=16384";
constexpr const char* kRestartedMarker = "CORVANE_BENCH_TLS_ROOM";

inline void* (*g_jeMallocx)(std::size_t, int) = nullptr;
inline void (*g_jeDallocx)(void*, int) = nullptr;
inline void* JeAllocate(std::size_t n) {
  return g_jeMallocx(n == 0 ? 1 : n, 0);
}
inline void JeFree(void* p) {
  if (p != nullptr) g_jeDallocx(p, 0);
}

}  // namespace detail

// Call first thing in main: restarts the program with room for jemalloc's
// thread data unless that was done already. Returns when no restart is needed
// or the restart failed.
inline void RestartWithTlsRoom(char** argv) {
  if (std::getenv(detail::kRestartedMarker) != nullptr) return;
  std::string tunables = detail::kTlsTunable;
  if (const char* old = std::getenv("GLIBC_TUNABLES")) tunables = std::string(old) + ":" + tunables;
  setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  setenv(detail::kRestartedMarker, "1", 1);
  execv("/proc/self/exe", argv);
}

inline const PeerAllocator& Mimalloc() {
  static const PeerAllocator peer = [] {
    PeerAllocator p;
    void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      p.missing = dlerror();
      return p;
    }
    p.allocate = reinterpret_cast<void* (*)(std::size_t)>(dlsym(library, "mi_malloc"));
    p.free = reinterpret_cast<void (*)(void*)>(dlsym(library, "mi_free"));
    if (!p.Available()) p.missing = "mi_malloc/mi_free not found";
    return p;
  }();
  return peer;
}

inline const PeerAllocator& Jemalloc() {
  static const PeerAllocator peer = [] {
    PeerAllocator p;
    void* library = dlopen("libjemalloc.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      p.missing = dlerror();
      return p;
    }
    detail::g_jeMallocx = reinterpret_cast<void* (*)(std::size_t, int)>(dlsym(library, "mallocx"));
    detail::g_jeDallocx = reinterpret_cast<void (*)(void*, int)>(dlsym(library, "dallocx"));
    if (detail::g_jeMallocx == nullptr || detail::g_jeDallocx == nullptr) {
      p.missing = "mallocx/dallocx not found";
      return p;
    }
    p.allocate = &detail::JeAllocate;
    p.free = &detail::JeFree;
    return p;
  }();
  return peer;
}

}  // namespace BenchSupport
