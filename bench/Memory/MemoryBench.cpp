// Allocation and free mixes through the system-heap space and the
// fixed-region space, side by side with the C library's malloc, mimalloc and
// jemalloc on the same sequence of sizes: one thread on a small-block and a
// full mix, and 1, 2 and 4 threads sharing one allocator (one space) on the
// small-block mix, 1 and 4 threads on the full mix. Ends with a summary of
// ratios; run with --benchmark_repetitions=N (medians are used).
//
// Measured on the shared 8-core machine, threads pinned to cores 4-7, medians
// of 3, old and new binaries run one after the other (ms per iteration of 65536
// operations; noisy by some 10-30 % from run to run):
//   series                       before   after   (glibc at 4 threads: 2.7 / 2.4)
//   Full, 4 threads, FixedRegion  108.7    54.6   41x -> 23x glibc, 54x -> 25x jemalloc
//   Full, 4 threads, SystemHeap    30.8    29.2   about 12x glibc, unchanged
//   Full, 1 thread,  FixedRegion    8.9     6.7-9.1 (glibc 9.3, mimalloc 1.3-1.8)
//   Small mixes                    unchanged within the noise
// The 4-thread fixed region waited on the space's lock most of its time, and
// the waiters mostly slept on the futex; the holder spent its time walking the
// bin of the request past free blocks too small for it. Two changes: a longer
// spin before a waiter sleeps, and a per-bin bound on the largest free block so
// that a request above it passes the bin by (the first fit stays the same).
// What is left: every request above the thread caches' 256 bytes takes the one
// lock of the space, which serializes four threads (4 x the 1-thread time is
// the floor), and the system heap links and unlinks each block in one live
// list under that lock, touching the headers of other threads' blocks. The
// one-thread full mix writes the boundary tags before and after each block
// (the region's block layout), as glibc does; mimalloc's size-class pages do
// not, which is the gap to it. Both are the documented design of the spaces.
//
// Later: the thread caches took every size up to 64 KiB (four classes to a
// doubling above 256 bytes, a request rounded up to its class; up to 1 MiB or
// 8 blocks a class). The profile of the full mix before: on 4 threads the
// space's lock (LockContended 37 % fixed region, 9 % system heap) and, under
// it, the fixed region's first-fit walk (Allocate + Take 40 %) or the live
// list; on 1 thread the system heap spent its time in glibc (_int_malloc,
// brk and page faults of its trimming), the fixed region in its walks. A
// first deep-cache version refilled large classes as runs cut from one free
// block: these never fit the holes freed blocks left, so the region kept
// cutting into untouched memory (page faults under the lock, 4 threads 20-130
// ms); large classes now refill block by block by first fit. Shallow large
// classes (4 blocks) sent 2 % of the operations to the lists and the system
// heap 5x slower than with 16. Ratios from medians of 5 in one process, 4
// runs each, cores 4-7 of a machine at load 16-22 (absolute times moved 3x
// between runs, so only the ratios are given):
//   ratio                           before          after
//   Full, 4 thr, SystemHeap/glibc   0.85-2.95       0.09-0.21  (/jemalloc 0.07-0.21)
//   Full, 4 thr, FixedRegion/glibc  0.28-2.21       0.05-0.25  (/jemalloc 0.04-0.11)
//   Full, 1 thr, SystemHeap/mimalloc 7.2-13.1       1.1-2.4
//   Full, 1 thr, FixedRegion/mimalloc 4.3-17.0      1.0-2.1
//   Small, 1 thr, SystemHeap/mimalloc 1.8-3.8       2.1-2.6  (unchanged code path)
//   Small, 1 thr, FixedRegion/mimalloc 1.7-3.6      2.5-3.0  (unchanged code path)
// What is left (profile of the steady state, all mixes): the cache's own hit
// path, Allocate/Free/FreeEngineBlock 75-80 %. FreeEngineBlock's samples sit
// all on the load of the owner word before the freed block (a random, cold
// block), and Free's first quarter on the space's flags read through it: the
// whole free waits for that load, where mimalloc finds its page from the
// address and only stores into the block. Then the popped block's link, the
// category written into the header on reuse and, in a system heap, the
// trailer (its alignment tells the class on free, the category goes there on
// reuse; a line apart from the block for large sizes). The owner word, the
// per-block category and the trailer are the spaces' documented block
// layout; they keep the small mix at 2-3x mimalloc. On 4 threads the lock is
// down to 1-7 % (LockContended), the fixed region's walks to 4-6 %.
// 2026-12-15: the cache's hit paths (allocate of a cached class, free into
// the cache, FreeEngineBlock) inline in the caller, misses out of line. One
// thread, CPU time, lows of medians of 3: small mix system heap 0.88-0.92 ->
// 0.81 ms, fixed region 0.76-0.78 -> 0.67-0.70 ms (mimalloc 0.37-0.41 ms);
// full mix 2.06 -> 1.87-2.00 and 1.64-1.74 -> 1.54-1.62 ms (mimalloc 1.43-1.49
// ms). src/Memory/NOTES.md has the table and the profile of what is left.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/Memory/PeerAllocators.h"
#include "bench/Misc/RatioSummary.h"
#include "src/Memory/MemorySpace.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;

constexpr AllocationTag kTag{16, "Bench.Memory"};
constexpr std::size_t kSlots = 1024;
constexpr std::size_t kOps = 1 << 16;

// One pre-drawn sequence per mix: a slot and the size of the block that
// replaces whatever the slot held.
struct Mix {
  std::vector<std::uint32_t> slots;
  std::vector<std::uint32_t> sizes;
};

Mix MakeMix(std::size_t smallest, std::size_t largest) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> logSize(std::log2(double(smallest)), std::log2(double(largest)));
  Mix mix;
  for (std::size_t i = 0; i < kOps; ++i) {
    mix.slots.push_back(static_cast<std::uint32_t>(random() % kSlots));
    mix.sizes.push_back(static_cast<std::uint32_t>(std::exp2(logSize(random))));
  }
  return mix;
}

const Mix& SmallMix() {
  static const Mix mix = MakeMix(16, 256);
  return mix;
}
const Mix& FullMix() {
  static const Mix mix = MakeMix(16, 64 * 1024);
  return mix;
}

struct Malloc {
  void* Allocate(std::size_t n) { return std::malloc(n); }
  void Free(void* p) { std::free(p); }
};

struct Peer {
  const BenchSupport::PeerAllocator* peer;
  void* Allocate(std::size_t n) { return peer->allocate(n); }
  void Free(void* p) { peer->free(p); }
};

struct Space {
  MemorySpace* space;
  void* Allocate(std::size_t n) { return space->Allocate(n, kTag); }
  void Free(void* p) { FreeEngineBlock(p); }
};

// Every thread runs the same mix on slots of its own, starting at a different
// place in the sequence so that the threads do not move in step.
template <typename A>
void RunMix(benchmark::State& state, A allocator, const Mix& mix) {
  std::vector<void*> slots(kSlots, nullptr);
  const std::size_t offset = static_cast<std::size_t>(state.thread_index()) * 7919;
  for (auto _ : state) {
    for (std::size_t n = 0; n < kOps; ++n) {
      const std::size_t i = (n + offset) % kOps;
      void*& slot = slots[mix.slots[i]];
      if (slot != nullptr) allocator.Free(slot);
      slot = allocator.Allocate(mix.sizes[i]);
      if (slot != nullptr) static_cast<char*>(slot)[0] = 1;
    }
    benchmark::ClobberMemory();
  }
  for (void* p : slots) {
    if (p != nullptr) allocator.Free(p);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kOps));
}

template <typename A>
void RunPeerMix(benchmark::State& state, const BenchSupport::PeerAllocator& peer, const Mix& mix) {
  if (!peer.Available()) {
    state.SkipWithError(peer.missing.c_str());
    for (auto _ : state) {
    }
    return;
  }
  RunMix(state, A{&peer}, mix);
}

MemorySpace* SystemHeapSpace() {
  static MemorySpace* space = MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, "BenchHeap");
  return space;
}
MemorySpace* FixedRegionSpace() {
  static MemorySpace* space =
      MemorySpace::Create(SpaceKind::kComplexLink, 512u << 20, nullptr, "BenchRegion");
  return space;
}

const Mix& MixOf(const char* name) {
  return std::string(name) == "Small" ? SmallMix() : FullMix();
}

template <const char* kMix>
void BM_Malloc(benchmark::State& s) {
  RunMix(s, Malloc{}, MixOf(kMix));
}
template <const char* kMix>
void BM_Mimalloc(benchmark::State& s) {
  RunPeerMix<Peer>(s, BenchSupport::Mimalloc(), MixOf(kMix));
}
template <const char* kMix>
void BM_Jemalloc(benchmark::State& s) {
  RunPeerMix<Peer>(s, BenchSupport::Jemalloc(), MixOf(kMix));
}
template <const char* kMix>
void BM_SystemHeap(benchmark::State& s) {
  RunMix(s, Space{SystemHeapSpace()}, MixOf(kMix));
}
template <const char* kMix>
void BM_FixedRegion(benchmark::State& s) {
  RunMix(s, Space{FixedRegionSpace()}, MixOf(kMix));
}

constexpr char kSmall[] = "Small";
constexpr char kFull[] = "Full";

const char* const kAllocators[] = {"Malloc", "Mimalloc", "Jemalloc", "SystemHeap", "FixedRegion"};

void Register() {
  using Function = void (*)(benchmark::State&);
  struct Entry {
    const char* allocator;
    Function small;
    Function full;
  };
  const Entry entries[] = {
      {"Malloc", &BM_Malloc<kSmall>, &BM_Malloc<kFull>},
      {"Mimalloc", &BM_Mimalloc<kSmall>, &BM_Mimalloc<kFull>},
      {"Jemalloc", &BM_Jemalloc<kSmall>, &BM_Jemalloc<kFull>},
      {"SystemHeap", &BM_SystemHeap<kSmall>, &BM_SystemHeap<kFull>},
      {"FixedRegion", &BM_FixedRegion<kSmall>, &BM_FixedRegion<kFull>},
  };
  for (const Entry& e : entries) {
    benchmark::RegisterBenchmark((std::string("BM_Small_") + e.allocator).c_str(), e.small)
        ->Threads(1)
        ->Threads(2)
        ->Threads(4)
        ->UseRealTime();
  }
  for (const Entry& e : entries) {
    benchmark::RegisterBenchmark((std::string("BM_Full_") + e.allocator).c_str(), e.full)
        ->Threads(1)
        ->Threads(4)
        ->UseRealTime();
  }
}

void PrintSummary(const BenchSupport::RatioSummary& summary) {
  summary.PrintHeading("One thread, each against glibc malloc");
  for (const char* mix : {"Small", "Full"}) {
    const std::string threads = "/threads:1";
    const std::string base = std::string("BM_") + mix + "_Malloc" + threads;
    for (const char* allocator : kAllocators) {
      if (std::string(allocator) == "Malloc") continue;
      summary.PrintRatio(std::string(mix) + " mix: " + allocator + " / malloc",
                         std::string("BM_") + mix + "_" + allocator + threads, base);
    }
  }
  // On a shared machine the threads of a run get what processors are free;
  // against glibc at the same thread count the load falls out.
  summary.PrintHeading("Small mix, N threads on one allocator, each against glibc malloc with N threads");
  for (const char* n : {"2", "4"}) {
    for (const char* allocator : kAllocators) {
      if (std::string(allocator) == "Malloc") continue;
      summary.PrintRatio(std::string(allocator) + " / malloc, " + n + " threads",
                         std::string("BM_Small_") + allocator + "/threads:" + n,
                         std::string("BM_Small_Malloc/threads:") + n);
    }
  }
  summary.PrintHeading("Full mix, 4 threads on one allocator, each against glibc malloc with 4 threads");
  for (const char* allocator : kAllocators) {
    if (std::string(allocator) == "Malloc") continue;
    summary.PrintRatio(std::string(allocator) + " / malloc, 4 threads",
                       std::string("BM_Full_") + allocator + "/threads:4", "BM_Full_Malloc/threads:4");
  }
  for (const char* allocator : {"Mimalloc", "Jemalloc"}) {
    for (const char* space : {"SystemHeap", "FixedRegion"}) {
      summary.PrintRatio(std::string(space) + " / " + allocator + ", full mix, 4 threads",
                         std::string("BM_Full_") + space + "/threads:4",
                         std::string("BM_Full_") + allocator + "/threads:4");
    }
  }
  summary.PrintHeading(
      "Small mix, time per operation of 1 thread over that of N threads (= throughput gain)");
  for (const char* allocator : kAllocators) {
    const std::string one = std::string("BM_Small_") + allocator + "/threads:1";
    for (const char* n : {"2", "4"}) {
      summary.PrintRatio(std::string(allocator) + ": " + n + " threads / 1 thread", one,
                         std::string("BM_Small_") + allocator + "/threads:" + n);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::RestartWithTlsRoom(argv);
  benchmark::Initialize(&argc, argv);
  Register();
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  PrintSummary(summary);
  benchmark::Shutdown();
  return 0;
}
