// The work memory against its limits, side by side in one run:
// - 10,000 mixed sync values (scalars of every width and chunked 100-byte
//   arrays) received and flushed through their writers into a sync area,
//   against memcpy of the same payload bytes into the same places;
// - 10,000 container writes of 4-byte values (compare before copy), against
//   a plain loop that stores the same values at the same offsets into an
//   area that escapes (so that the stores are neither dropped nor merged).
// Values alternate between two sets from one pass to the next, so that
// every store changes the area.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Component/source/Lua/Work/Memory/Container.h"
#include "Component/source/Lua/Work/Memory/SyncWriterArray.h"
#include "Component/source/Lua/Work/Memory/SyncWriterScalars.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/WorkSync/WorkSyncWriter.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace M = Component::Lua::GameEngine::Work::Memory;
namespace WS = Tools::WorkSync;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kValues = 10000;
constexpr std::size_t kArrayEvery = 10;
constexpr std::uint32_t kArrayBytes = 100;
constexpr std::size_t kChunkData = 40;

class Checker : public GE::SyncWriterLargeDataCheckerInterface {
 public:
  bool IsFirstChunk(const std::uint8_t* d, std::uint16_t n) const override { return d[n - 1] == 1; }
  bool IsMiddleChunk(const std::uint8_t* d, std::uint16_t n) const override { return d[n - 1] == 2; }
  bool IsLastChunk(const std::uint8_t* d, std::uint16_t n) const override { return d[n - 1] == 3; }
};

class WriterSet : public GE::SyncWriterSetListenerInterface {
 public:
  void AddWriter(std::unique_ptr<GE::SyncWriterInterface> writer, const std::uint8_t*) override {
    writers.push_back(std::move(writer));
  }
  bool GetMode() const override { return true; }
  std::vector<std::unique_ptr<GE::SyncWriterInterface>> writers;
};

// The data of one pass as it arrives: every piece one after another in one
// buffer (as in a message), and for the peer every payload in one buffer.
struct Piece {
  std::uint32_t writer;
  std::uint32_t start;
  std::uint16_t size;
  bool lastOfValue;
};
struct Payload {
  std::uint32_t offset;
  std::uint32_t start;
  std::uint32_t size;
};
struct Pass {
  Bytes stream;
  std::vector<Piece> pieces;
  Bytes payloadBytes;
  std::vector<Payload> payloads;
};

struct SyncScene {
  M::SyncContainer area;
  WriterSet* set = nullptr;
  Pass passes[2];
  std::uint32_t areaSize = 0;
  Checker checker;

  SyncScene() {
    auto owned = std::make_unique<WriterSet>();
    set = owned.get();
    area.SetSyncListener(std::move(owned));
    std::vector<std::unique_ptr<M::SyncWriterBase>> writers;
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < kValues; ++i) {
      std::unique_ptr<M::SyncWriterBase> w;
      std::uint32_t width = 0;
      switch (i % kArrayEvery) {
        case 0:
          w = std::make_unique<M::SyncWriterArray>(kArrayBytes);
          width = kArrayBytes;
          break;
        case 1:
        case 5:
          w = std::make_unique<M::SyncWriterInteger16>();
          width = 2;
          break;
        case 2:
          w = std::make_unique<M::SyncWriterInteger24>();
          width = 3;
          break;
        case 3:
        case 7:
          w = std::make_unique<M::SyncWriterFloat>();
          width = 4;
          break;
        case 4:
          w = std::make_unique<M::SyncWriterInteger8>();
          width = 1;
          break;
        case 6:
          w = std::make_unique<M::SyncWriterIndividualIndex>();
          width = 8;
          break;
        default:
          w = std::make_unique<M::SyncWriterInteger32>();
          width = 4;
          break;
      }
      offsets.push_back(areaSize);
      for (int set = 0; set < 2; ++set) {
        Bytes payload(width);
        for (std::uint32_t b = 0; b < width; ++b)
          payload[b] = static_cast<std::uint8_t>(i * 7 + b * 3 + set + 1);
        Pass& pass = passes[set];
        const std::vector<Bytes> chunks = WS::Chunks(payload, kChunkData);
        for (std::size_t c = 0; c < chunks.size(); ++c) {
          pass.pieces.push_back({static_cast<std::uint32_t>(i),
                                 static_cast<std::uint32_t>(pass.stream.size()),
                                 static_cast<std::uint16_t>(chunks[c].size()), c + 1 == chunks.size()});
          pass.stream.insert(pass.stream.end(), chunks[c].begin(), chunks[c].end());
        }
        pass.payloads.push_back({areaSize, static_cast<std::uint32_t>(pass.payloadBytes.size()), width});
        pass.payloadBytes.insert(pass.payloadBytes.end(), payload.begin(), payload.end());
      }
      areaSize += width;
      writers.push_back(std::move(w));
    }
    area.CopyIn(Bytes(areaSize, 0));
    const std::int16_t none = -2;
    const std::uint8_t key[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < writers.size(); ++i)
      area.PostSyncWriter(offsets[i], std::move(writers[i]), key, &none);
  }
};

SyncScene& Scene() {
  static SyncScene scene;
  return scene;
}

void BM_SyncReceiveFlush(benchmark::State& state) {
  SyncScene& scene = Scene();
  int pass = 0;
  for (auto _ : state) {
    const Pass& data = scene.passes[pass++ & 1];
    for (const Piece& piece : data.pieces) {
      GE::SyncWriterInterface& w = *scene.set->writers[piece.writer];
      w.Receive(data.stream.data() + piece.start, piece.size, &scene.checker);
      if (piece.lastOfValue && w.IsReady()) w.Flush();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

void BM_SyncPayloadMemcpy(benchmark::State& state) {
  SyncScene& scene = Scene();
  Bytes area(scene.areaSize);
  int pass = 0;
  for (auto _ : state) {
    const Pass& data = scene.passes[pass++ & 1];
    for (const Payload& p : data.payloads) {
      std::memcpy(area.data() + p.offset, data.payloadBytes.data() + p.start, p.size);
    }
    benchmark::DoNotOptimize(area.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

struct WriteScene {
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> values[2];
  WriteScene() {
    for (std::size_t i = 0; i < kValues; ++i) {
      offsets.push_back(static_cast<std::uint32_t>(i * 4));
      values[0].push_back(static_cast<std::uint32_t>(i * 2654435761u));
      values[1].push_back(static_cast<std::uint32_t>(i * 2654435761u + 1));
    }
  }
};

const WriteScene& Writes() {
  static const WriteScene scene;
  return scene;
}

// Callers that hold the container by its type reach its inline write.
void BM_ContainerWrite4(benchmark::State& state) {
  const WriteScene& scene = Writes();
  M::SingleThreadContainer container;
  container.Resize(static_cast<std::uint32_t>(kValues * 4));
  int pass = 0;
  for (auto _ : state) {
    const std::vector<std::uint32_t>& values = scene.values[pass++ & 1];
    for (std::size_t i = 0; i < kValues; ++i) container.Write(scene.offsets[i], &values[i], 4, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

// The same writes through the interface, whose type the compiler is kept
// from seeing: one virtual call each.
void BM_ContainerWrite4Interface(benchmark::State& state) {
  const WriteScene& scene = Writes();
  M::SingleThreadContainer container;
  container.Resize(static_cast<std::uint32_t>(kValues * 4));
  M::ContainerInterface* c = &container;
  benchmark::DoNotOptimize(c);
  int pass = 0;
  for (auto _ : state) {
    const std::vector<std::uint32_t>& values = scene.values[pass++ & 1];
    for (std::size_t i = 0; i < kValues; ++i) c->Write(scene.offsets[i], &values[i], 4, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

void BM_PlainStore4(benchmark::State& state) {
  const WriteScene& scene = Writes();
  Bytes area(kValues * 4);
  int pass = 0;
  for (auto _ : state) {
    const std::vector<std::uint32_t>& values = scene.values[pass++ & 1];
    for (std::size_t i = 0; i < kValues; ++i) std::memcpy(area.data() + scene.offsets[i], &values[i], 4);
    benchmark::DoNotOptimize(area.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function] : {std::pair{"BM_SyncReceiveFlush", &BM_SyncReceiveFlush},
                                std::pair{"BM_SyncPayloadMemcpy", &BM_SyncPayloadMemcpy},
                                std::pair{"BM_ContainerWrite4", &BM_ContainerWrite4},
                                std::pair{"BM_ContainerWrite4Interface", &BM_ContainerWrite4Interface},
                                std::pair{"BM_PlainStore4", &BM_PlainStore4}}) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Work memory against its limits");
  summary.PrintRatio("receive and flush 10,000 sync values / memcpy of their payload (goal 3.0)",
                     "BM_SyncReceiveFlush", "BM_SyncPayloadMemcpy");
  summary.PrintRatio("container writes of 4-byte values / plain store loop (goal 1.5)", "BM_ContainerWrite4",
                     "BM_PlainStore4");
  summary.PrintRatio("the same writes through the interface / plain store loop",
                     "BM_ContainerWrite4Interface", "BM_PlainStore4");
  benchmark::Shutdown();
  return 0;
}
