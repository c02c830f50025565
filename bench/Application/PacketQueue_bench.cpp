// Throughput of the main-to-scene packet queue with one producer and one
// consumer thread, against a mutex-protected std::deque and against boost's
// lock-free single-producer queue. Each iteration moves kPackets packets with
// a payload of the argument's size (up to 120 bytes inline, above that on the
// heap) from a producer thread to the benchmark thread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Application/Scene/ScenePacket.h"
#include "yorb/Thread/Queue.h"

#if __has_include(<boost/lockfree/spsc_queue.hpp>)
#include <boost/lockfree/spsc_queue.hpp>
#define CORVANE_HAVE_BOOST_SPSC 1
#endif

namespace {

using Application::Scene::ScenePacket;

constexpr std::uint32_t kPackets = 100000;
constexpr std::int32_t kCapacity = 3000;  // the scene queue's default size

ScenePacket MakePacket(std::uint32_t id, const std::vector<std::uint8_t>& payload) {
  return ScenePacket(id, 10, payload.data(), static_cast<std::uint16_t>(payload.size()));
}

void YorbQueue(benchmark::State& state) {
  const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
  Yorb::Thread::Queue<ScenePacket> queue(kCapacity, "scene packet");
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    std::thread producer([&] {
      for (std::uint32_t i = 0; i < kPackets; ++i) {
        ScenePacket packet = MakePacket(i, payload);
        queue.Push(std::move(packet));
      }
    });
    for (std::uint32_t received = 0; received < kPackets;) {
      std::int32_t index = 0;
      ScenePacket* packet = queue.TryPop(index);
      if (packet == nullptr) continue;
      checksum += packet->GetId();
      packet->FreePayload();
      queue.Release(index);
      ++received;
    }
    producer.join();
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * kPackets);
}

void MutexDeque(benchmark::State& state) {
  const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
  std::mutex mutex;
  std::deque<ScenePacket> queue;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    std::thread producer([&] {
      for (std::uint32_t i = 0; i < kPackets; ++i) {
        ScenePacket packet = MakePacket(i, payload);
        std::lock_guard lock(mutex);
        queue.push_back(std::move(packet));
      }
    });
    for (std::uint32_t received = 0; received < kPackets;) {
      ScenePacket packet;
      {
        std::lock_guard lock(mutex);
        if (queue.empty()) continue;
        packet = std::move(queue.front());
        queue.pop_front();
      }
      checksum += packet.GetId();
      ++received;
    }
    producer.join();
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * kPackets);
}

#ifdef CORVANE_HAVE_BOOST_SPSC
void BoostSpscQueue(benchmark::State& state) {
  const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
  boost::lockfree::spsc_queue<ScenePacket, boost::lockfree::capacity<kCapacity>> queue;
  std::uint64_t checksum = 0;
  for (auto _ : state) {
    std::thread producer([&] {
      for (std::uint32_t i = 0; i < kPackets; ++i) {
        ScenePacket packet = MakePacket(i, payload);
        while (!queue.push(packet)) {
        }
      }
    });
    for (std::uint32_t received = 0; received < kPackets;) {
      ScenePacket packet;
      if (!queue.pop(packet)) continue;
      checksum += packet.GetId();
      ++received;
    }
    producer.join();
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BoostSpscQueue)->Arg(0)->Arg(16)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(YorbQueue)->Arg(0)->Arg(16)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MutexDeque)->Arg(0)->Arg(16)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
