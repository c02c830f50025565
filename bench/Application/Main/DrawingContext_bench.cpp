// A frame of toolkit drawing: 1,000 records over 50 windows (rectangles,
// colour pushes and pops) recorded into the windows' drawing contexts,
// committed and flushed as window commands into a packet queue, against
// copying the same bytes into 120-byte packets with memcpy. Ends with the
// ratio; run with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Main/ToviInterface/DrawingToolContext.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace Cmd = Application::Scene::Command::Window;
using Application::Main::ToviInterface::DrawingToolContext;

constexpr int kWindows = 50;
constexpr int kRecordsPerWindow = 20;

// A scene packet as the queue holds it: header and inline payload.
struct Packet {
  std::uint32_t type;
  std::uint32_t size;
  std::array<std::uint8_t, Cmd::kMaxCommandPayload> payload;
};

class PacketQueue {
 public:
  PacketQueue() { packets_.reserve(4096); }
  bool Push(std::int32_t command, const void* bytes, std::uint32_t size) {
    Packet& packet = packets_.emplace_back();
    packet.type = static_cast<std::uint32_t>(command) + Cmd::kWindowCommandPacketBase;
    packet.size = size;
    if (size != 0) std::memcpy(packet.payload.data(), bytes, size);
    return true;
  }
  void Clear() { packets_.clear(); }
  std::size_t Count() const { return packets_.size(); }

 private:
  std::vector<Packet> packets_;
};

void RecordWindow(DrawingToolContext& context, int window) {
  const float base = static_cast<float>(window);
  for (int record = 0; record < kRecordsPerWindow; record += 4) {
    const float at = static_cast<float>(record);
    context.PushColor({1.0f, 0.5f, 0.5f, 0.5f});
    context.DrawRectangle({1.0f, 0.2f, 0.4f, 0.6f}, {base, at, 20.0f, 8.0f});
    context.DrawRectangle({0.5f, 0.1f, 0.3f, 0.9f}, {at, base, 8.0f, 20.0f});
    context.PopColor();
  }
  context.Close();
}

void BM_DrawingContext_RecordAndFlush(benchmark::State& state) {
  std::vector<std::unique_ptr<DrawingToolContext>> contexts;
  for (int window = 0; window < kWindows; ++window) {
    contexts.push_back(std::make_unique<DrawingToolContext>(static_cast<std::uint32_t>(window + 1), 0));
  }
  PacketQueue queue;
  const auto sink = [&queue](std::int32_t command, const void* bytes, std::uint32_t size) {
    return queue.Push(command, bytes, size);
  };
  for (auto _ : state) {
    queue.Clear();
    for (int window = 0; window < kWindows; ++window) RecordWindow(*contexts[window], window);
    for (auto& context : contexts) context->Flush(sink);
    benchmark::DoNotOptimize(queue.Count());
  }
  state.counters["packets"] = static_cast<double>(queue.Count());
}

// The same lists as bytes, copied into 120-byte packets.
void BM_DrawingContext_MemcpyPeer(benchmark::State& state) {
  std::vector<std::vector<std::uint8_t>> lists;
  for (int window = 0; window < kWindows; ++window) {
    Cmd::DrawParam::DrawParamWriter writer;
    const float base = static_cast<float>(window);
    for (int record = 0; record < kRecordsPerWindow; record += 4) {
      const float at = static_cast<float>(record);
      writer.PushColor(Cmd::SColor{0.5f, 0.5f, 0.5f, 1.0f});
      writer.DrawRectangle(base, at, 20.0f, 8.0f, Cmd::SColor{0.2f, 0.4f, 0.6f, 1.0f});
      writer.DrawRectangle(at, base, 8.0f, 20.0f, Cmd::SColor{0.1f, 0.3f, 0.9f, 0.5f});
      writer.PopColor();
    }
    lists.push_back(writer.Bytes());
  }
  PacketQueue queue;
  for (auto _ : state) {
    queue.Clear();
    for (int window = 0; window < kWindows; ++window) {
      const std::uint32_t key = static_cast<std::uint32_t>(window + 1);
      queue.Push(Cmd::kSelectContext, &key, sizeof key);
      const std::vector<std::uint8_t>& list = lists[window];
      for (std::size_t at = 0; at < list.size(); at += Cmd::kMaxCommandPayload) {
        const std::size_t chunk = std::min<std::size_t>(list.size() - at, Cmd::kMaxCommandPayload);
        queue.Push(at + chunk == list.size() ? Cmd::kBufferLastChunk : Cmd::kBufferChunk, list.data() + at,
                   static_cast<std::uint32_t>(chunk));
      }
    }
    benchmark::DoNotOptimize(queue.Count());
  }
  state.counters["packets"] = static_cast<double>(queue.Count());
}

BENCHMARK(BM_DrawingContext_RecordAndFlush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawingContext_MemcpyPeer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("A frame of 1,000 draw records over 50 windows");
  summary.PrintRatio("recorded and flushed / memcpy into 120-byte packets",
                     "BM_DrawingContext_RecordAndFlush", "BM_DrawingContext_MemcpyPeer");
  benchmark::Shutdown();
  return 0;
}
