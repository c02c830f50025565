// The packed parameter block against a plain byte copy, side by side in one
// run: 256 blocks of 64 bytes, each with the same mix of values (two ints, a
// float, a Boolean, two texts, an actor, nil and a 64-bit value), packed and
// read back into plain variables; the peer copies the same values' bytes
// into a 64-byte buffer and back with memcpy (no tags, no byte order, no
// room checks). Reading into a kick list (the typed script values) is shown
// beside them.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Application/Lua/Script/Common/NetworkParameterPacker.h"
#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Component/source/Lua/ParameterType.h"
#include "bench/Misc/RatioSummary.h"

namespace {

namespace Common = Application::Lua::Script::Common;
namespace GE = Component::Lua::GameEngine;

constexpr std::size_t kBlocks = 256;
constexpr std::uint32_t kBlockSize = 64;

struct Values {
  std::int32_t count;
  float weight;
  bool flag;
  Yorb::Misc::Utf8String event;
  Yorb::Misc::Utf8String answer;
  std::uint32_t actor;
  std::int32_t step;
  std::uint64_t group;
};

// Where the values read back go.
struct Sink {
  std::int32_t ints[2] = {};
  int intCount = 0;
  float weight = 0;
  bool flag = false;
  char texts[2][32] = {};
  std::uint32_t textLengths[2] = {};
  int textCount = 0;
  std::uint32_t actor = 0;
  int nils = 0;
  std::uint64_t group = 0;
};

std::vector<Values> MakeValues() {
  std::vector<Values> values;
  for (std::size_t i = 0; i < kBlocks; ++i) {
    char event[16];
    std::snprintf(event, sizeof event, "npcTalk%03zu", i);
    values.push_back(Values{static_cast<std::int32_t>(i * 7), 0.25f * static_cast<float>(i), i % 2 == 0,
                            Yorb::Misc::Utf8String(event), Yorb::Misc::Utf8String(i % 3 ? "yes" : "later"),
                            0xA0500000u + static_cast<std::uint32_t>(i), -static_cast<std::int32_t>(i),
                            0x0102030400000000ull + i});
  }
  return values;
}

class SinkFunctor final : public Common::NetworkParameterUnpacker::FunctorInterface {
 public:
  explicit SinkFunctor(Sink& sink) : sink_(sink) {}
  void OnBoolean(bool v) override { sink_.flag = v; }
  void OnInteger(std::int32_t v) override { sink_.ints[sink_.intCount++ & 1] = v; }
  void OnFloat(float v) override { sink_.weight = v; }
  void OnText(const char* bytes, std::uint32_t length) override {
    const int at = sink_.textCount++ & 1;
    sink_.textLengths[at] = length;
    std::memcpy(sink_.texts[at], bytes, length);
    sink_.texts[at][length] = 0;
  }
  void OnActor(GE::IndividualIndex v) override { sink_.actor = v; }
  void OnLongValue(std::uint64_t v) override { sink_.group = v; }
  void OnNil() override { ++sink_.nils; }

 private:
  Sink& sink_;
};

void Pack(const Values& v, std::uint8_t* block) {
  Common::NetworkParameterPacker packer(block, kBlockSize);
  packer.AppendInteger(v.count)
      .AppendFloat(v.weight)
      .AppendBoolean(v.flag)
      .AppendString(v.event)
      .AppendActor(v.actor)
      .AppendNil()
      .AppendInteger(v.step)
      .AppendString(v.answer)
      .AppendLongValue(v.group);
}

void BM_PackUnpack(benchmark::State& state) {
  const std::vector<Values> values = MakeValues();
  std::vector<std::array<std::uint8_t, kBlockSize>> blocks(kBlocks);
  Sink sink;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kBlocks; ++i) {
      Pack(values[i], blocks[i].data());
      sink.intCount = sink.textCount = 0;
      SinkFunctor functor(sink);
      Common::NetworkParameterUnpacker(blocks[i].data(), kBlockSize).Read(functor);
      benchmark::DoNotOptimize(sink);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlocks));
}

// The same values' bytes, one after another, and back.
void BM_PlainByteCopy(benchmark::State& state) {
  const std::vector<Values> values = MakeValues();
  std::vector<std::array<std::uint8_t, kBlockSize>> blocks(kBlocks);
  Sink sink;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kBlocks; ++i) {
      const Values& v = values[i];
      std::uint8_t* at = blocks[i].data();
      std::memset(at, 0, kBlockSize);
      std::memcpy(at, &v.count, 4);
      std::memcpy(at + 4, &v.weight, 4);
      at[8] = v.flag;
      std::uint32_t offset = 9;
      std::memcpy(at + offset, v.event.GetBuffer(), v.event.GetByteLength() + 1);
      offset += v.event.GetByteLength() + 1;
      std::memcpy(at + offset, &v.actor, 4);
      std::memcpy(at + offset + 4, &v.step, 4);
      offset += 8;
      std::memcpy(at + offset, v.answer.GetBuffer(), v.answer.GetByteLength() + 1);
      offset += v.answer.GetByteLength() + 1;
      std::memcpy(at + offset, &v.group, 8);
      benchmark::DoNotOptimize(at);

      std::memcpy(&sink.ints[0], at, 4);
      std::memcpy(&sink.weight, at + 4, 4);
      sink.flag = at[8] != 0;
      offset = 9;
      sink.textLengths[0] =
          static_cast<std::uint32_t>(std::strlen(reinterpret_cast<const char*>(at + offset)));
      std::memcpy(sink.texts[0], at + offset, sink.textLengths[0] + 1);
      offset += sink.textLengths[0] + 1;
      std::memcpy(&sink.actor, at + offset, 4);
      std::memcpy(&sink.ints[1], at + offset + 4, 4);
      ++sink.nils;
      offset += 8;
      sink.textLengths[1] =
          static_cast<std::uint32_t>(std::strlen(reinterpret_cast<const char*>(at + offset)));
      std::memcpy(sink.texts[1], at + offset, sink.textLengths[1] + 1);
      offset += sink.textLengths[1] + 1;
      std::memcpy(&sink.group, at + offset, 8);
      benchmark::DoNotOptimize(sink);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlocks));
}

class NoActors : public Common::ActorResolver {
 public:
  GE::LuaControlBase* ResolveActor(GE::LuaGameEngine, GE::IndividualIndex) const override { return nullptr; }
};

// Reading the packed blocks into the typed values of a script thread's call.
void BM_UnpackToKickList(benchmark::State& state) {
  const std::vector<Values> values = MakeValues();
  std::vector<std::array<std::uint8_t, kBlockSize>> blocks(kBlocks);
  for (std::size_t i = 0; i < kBlocks; ++i) Pack(values[i], blocks[i].data());
  const NoActors resolver;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kBlocks; ++i) {
      GE::FunctionKickValueList list({}, {});
      benchmark::DoNotOptimize(Common::NetworkParameterUnpacker::ToKickList(
          GE::LuaGameEngine(), blocks[i].data(), kBlockSize, list, resolver));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBlocks));
}

}  // namespace

int main(int argc, char** argv) {
  // CORVANE_BENCH_ITERATIONS=n runs each benchmark exactly n times once, so
  // that an instruction count (callgrind) divides by a known number.
  const char* fixed = std::getenv("CORVANE_BENCH_ITERATIONS");
  for (auto [name, function] :
       {std::pair{"BM_PackUnpack", &BM_PackUnpack}, std::pair{"BM_PlainByteCopy", &BM_PlainByteCopy},
        std::pair{"BM_UnpackToKickList", &BM_UnpackToKickList}}) {
    auto* run = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMicrosecond);
    if (fixed != nullptr) run->Iterations(std::atoll(fixed));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Packed parameter blocks against a plain byte copy");
  summary.PrintRatio("pack and unpack 256 mixed 64-byte blocks / plain byte copy there and back (goal 3.0)",
                     "BM_PackUnpack", "BM_PlainByteCopy");
  summary.PrintRatio("unpack the same blocks into kick lists / plain byte copy there and back",
                     "BM_UnpackToKickList", "BM_PlainByteCopy");
  benchmark::Shutdown();
  return 0;
}
