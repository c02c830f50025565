// Preparing a character's info records in place, against a memcpy of the
// same bytes: a weapon attach set ("ciba", 64 records whose six transform
// values each are turned from sign-magnitude into two's complement) and a
// motion template set ("cibm", 256 records whose two name fields each lose
// their spaces). Each iteration clears the prepared bit and makes a reader,
// which prepares the whole record again. Goal: within 2x of the memcpy.
//
// Measured (2026-12-14, medians of 5, one pinned core of a loaded 8-core
// machine, so noisy): byte-wise field access first: ciba 113x, cibm 39x;
// 16-byte lanes (one sign-magnitude conversion per attach entry, one space
// compare per name field): ciba 5.7x, cibm 3.3x. Not at the goal: the peer
// copies 8 KiB inside the first-level cache at about 75 GB/s (two 32-byte
// moves a cycle), while preparation reads, converts and writes back every
// unaligned 16-byte entry (132-byte and 46-byte records put them at every
// alignment) with the baseline SSE2 instructions, about one entry a cycle.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"
#include "Application/Scene/Actor/Chara/Cib/Ciba.h"
#include "bench/Misc/RatioSummary.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace {

namespace Cib = Application::Scene::Actor::Chara::Cib;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode;

CharaDataFiles::Bytes AttachSet() {
  std::vector<CharaDataFiles::AttachRecord> records(64);
  for (std::size_t r = 0; r < records.size(); ++r) {
    records[r].name = "w" + std::to_string(r % 100);
    for (auto& e : records[r].entries) {
      e.position[0] = static_cast<std::int16_t>(-static_cast<int>(r));
      e.rotation[1] = static_cast<std::int16_t>(r * 37);
    }
  }
  return CharaDataFiles::WriteCiba(records);
}

CharaDataFiles::Bytes TemplateSet() {
  std::vector<CharaDataFiles::MotionTemplateRecord> records(256);
  for (std::size_t r = 0; r < records.size(); ++r) {
    records[r].name = "move" + std::to_string(r);
    records[r].secondName = "st" + std::to_string(r);
  }
  return CharaDataFiles::WriteCibm(records);
}

// A loaded record whose prepared bit is cleared before every reader.
struct Loaded {
  explicit Loaded(std::uint32_t type, const CharaDataFiles::Bytes& bytes)
      : node("c001", type, bytes.data(), static_cast<std::uint32_t>(bytes.size())), size(bytes.size()) {}
  std::uint8_t* Data() { return static_cast<std::uint8_t*>(node.GetDataHandle()->Address()); }
  void ClearPrepared() { Data()[1] &= static_cast<std::uint8_t>(~0x01); }  // bit 8 of the header word
  DefaultResourceNode node;
  std::size_t size;
};

template <class Reader>
void Prepare(benchmark::State& state, std::uint32_t type, const CharaDataFiles::Bytes& bytes) {
  Loaded loaded(type, bytes);
  for (auto _ : state) {
    loaded.ClearPrepared();
    const Reader reader(&loaded.node);
    benchmark::DoNotOptimize(reader.GetCount());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void Copy(benchmark::State& state, const CharaDataFiles::Bytes& bytes) {
  std::vector<std::uint8_t> target(bytes.size());
  for (auto _ : state) {
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_Prepare_Ciba(benchmark::State& state) {
  static const CharaDataFiles::Bytes bytes = AttachSet();
  Prepare<Cib::Ciba>(state, Cib::kTypeCiba, bytes);
}
void BM_Memcpy_Ciba(benchmark::State& state) {
  static const CharaDataFiles::Bytes bytes = AttachSet();
  Copy(state, bytes);
}
void BM_Prepare_Cibm(benchmark::State& state) {
  static const CharaDataFiles::Bytes bytes = TemplateSet();
  Prepare<Cib::Cibm>(state, Cib::kTypeCibm, bytes);
}
void BM_Memcpy_Cibm(benchmark::State& state) {
  static const CharaDataFiles::Bytes bytes = TemplateSet();
  Copy(state, bytes);
}

BENCHMARK(BM_Prepare_Ciba);
BENCHMARK(BM_Memcpy_Ciba);
BENCHMARK(BM_Prepare_Cibm);
BENCHMARK(BM_Memcpy_Cibm);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Character-info preparation against memcpy of the same bytes (goal: 2x or less)");
  summary.PrintRatio("ciba: prepare / memcpy", "BM_Prepare_Ciba", "BM_Memcpy_Ciba");
  summary.PrintRatio("cibm: prepare / memcpy", "BM_Prepare_Cibm", "BM_Memcpy_Cibm");
  benchmark::Shutdown();
  return 0;
}
