// 10,000 sound emitter records of the kinds a layout holds (points, lines,
// surfaces, poly-lines, boxes) converted into world space, against a plain
// loop that transforms the same position vectors by the same matrix.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Lay/Default/External/Sd/LaySoundRecord.h"

namespace {

namespace X = YORB::Ulka::Engine::Lay::Default::External::Sd;
using YORB::Ulka::Engine::Math::Matrix;

constexpr std::size_t kRecords = 10000;
constexpr std::uint32_t kKinds[] = {3, 4, 5, 6, 7, 9, 11};

struct Corpus {
  std::vector<std::uint32_t> kinds;
  std::vector<std::vector<std::uint8_t>> records;
  // The positions of every record one after another, as the plain loop sees them.
  std::vector<float> positions;
  Matrix world;
};

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const double a = 0.6;
    const float rows[4][4] = {{static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(-std::sin(a)), 0.0f},
                              {0.0f, 1.5f, 0.0f, 0.0f},
                              {static_cast<float>(std::sin(a)), 0.0f, static_cast<float>(std::cos(a)), 0.0f},
                              {100.0f, 2.0f, -40.0f, 1.0f}};
    std::memcpy(c.world.m, rows, sizeof rows);
    for (std::size_t i = 0; i < kRecords; ++i) {
      const std::uint32_t kind = kKinds[i % std::size(kKinds)];
      std::vector<std::uint8_t> record(X::SoundRecord::kLargestRecord);
      for (std::size_t b = 0; b < record.size(); ++b) record[b] = static_cast<std::uint8_t>(b + i);
      record[X::SoundRecord::kPolyLineVertexCount] = static_cast<std::uint8_t>(3 + i % 14);
      const std::uint32_t count = X::SoundRecordPositionCount(kind, record.data());
      for (std::uint32_t p = 0; p < count; ++p) {
        const float v[4] = {static_cast<float>(i % 97), static_cast<float>(p),
                            0.5f * static_cast<float>(i % 13), 1.0f};
        std::memcpy(record.data() + X::SoundRecord::kFirstPosition + p * X::SoundRecord::kPositionSize, v,
                    sizeof v);
        c.positions.insert(c.positions.end(), v, v + 4);
      }
      c.kinds.push_back(kind);
      c.records.push_back(std::move(record));
    }
    return c;
  }();
  return corpus;
}

void BM_ConvertSoundRecords(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  X::SoundRecordBytes out;
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < kRecords; ++i)
      total += X::ConvertSoundRecord(c.kinds[i], c.records[i].data(), 1, c.world, out);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(out.bytes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}
BENCHMARK(BM_ConvertSoundRecords);

// The same vectors through the same matrix, with nothing else.
void BM_PlainPositionLoop(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  std::vector<float> out(c.positions.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < c.positions.size(); i += 4) {
      const float* v = &c.positions[i];
      for (int k = 0; k < 4; ++k)
        out[i + k] =
            v[0] * c.world.m[0][k] + v[1] * c.world.m[1][k] + v[2] * c.world.m[2][k] + v[3] * c.world.m[3][k];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}
BENCHMARK(BM_PlainPositionLoop);

}  // namespace

BENCHMARK_MAIN();
