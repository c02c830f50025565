// Sync data as the game server sends it: the input is cut into pieces, each
// a selector byte (which writer; whether to flush or place a partial update)
// and a length byte followed by that many bytes, and fed to one writer of
// every kind, all bound to one small sync area with guard bytes between and
// around their items. Whatever arrives, no byte outside an item changes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Component/source/Lua/Work/Memory/Container.h"
#include "Component/source/Lua/Work/Memory/SyncWriterActor.h"
#include "Component/source/Lua/Work/Memory/SyncWriterArray.h"
#include "Component/source/Lua/Work/Memory/SyncWriterScalars.h"

namespace {

namespace M = Component::Lua::GameEngine::Work::Memory;
namespace GE = Component::Lua::GameEngine;

constexpr std::size_t kMaxInput = 1u << 16;
constexpr std::uint8_t kGuard = 0xCC;
constexpr std::uint32_t kGap = 4;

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

// Client indexes with an even serial are active controls, odd ones are not yet there.
class ActorEngine : public M::SyncActorEngine {
 public:
  bool IsClient(GE::IndividualIndex i) override { return (i >> 28) == 0xA && ((i >> 20) & 0xF) == 0xF; }
  void Retain(GE::IndividualIndex) override {}
  void ReleaseByIndex(GE::IndividualIndex) override {}
  M::ActorLookup FindClientControl(GE::IndividualIndex i) override {
    return (i & 1) == 0 ? M::ActorLookup::Active : M::ActorLookup::None;
  }
  bool IsStaticControlPending(GE::IndividualIndex) override { return false; }
  M::ActorLookup GetStaticControl(GE::IndividualIndex) override { return M::ActorLookup::None; }
};

struct Item {
  std::unique_ptr<M::SyncWriterBase> writer;
  std::uint32_t size;
};

std::vector<Item> MakeWriters(ActorEngine* engine) {
  std::vector<Item> items;
  items.push_back({std::make_unique<M::SyncWriterBoolean>(3), 1});
  items.push_back({std::make_unique<M::SyncWriterInteger8>(), 1});
  items.push_back({std::make_unique<M::SyncWriterInteger16>(), 2});
  items.push_back({std::make_unique<M::SyncWriterInteger24>(), 3});
  items.push_back({std::make_unique<M::SyncWriterInteger32>(), 4});
  items.push_back({std::make_unique<M::SyncWriterFloat>(), 4});
  items.push_back({std::make_unique<M::SyncWriterIndividualIndex>(), 8});
  items.push_back({std::make_unique<M::SyncWriterString>(12), 12});
  items.push_back({std::make_unique<M::SyncWriterActor>(engine), 4});
  items.push_back({std::make_unique<M::SyncWriterArray>(20), 20});
  items.push_back({std::make_unique<M::SyncWriterArray>(100), 100});
  items.push_back({std::make_unique<M::SyncWriterArrayEndianAdjust<std::int16_t>>(96), 96});
  items.push_back({std::make_unique<M::SyncWriterArrayEndianAdjust<float>>(16), 16});
  items.push_back({std::make_unique<M::SyncWriterActorArray>(engine, 16), 16});
  items.push_back(
      {std::make_unique<M::SyncWriterArrayPartial>(std::make_unique<M::SyncWriterArray>(24), 24, 16), 24});
  items.push_back(
      {std::make_unique<M::SyncWriterArrayPartial>(std::make_unique<M::SyncWriterArray>(120), 120, 1), 120});
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  ActorEngine engine;
  Checker checker;
  M::SyncContainer area;
  auto set = std::make_unique<WriterSet>();
  WriterSet* writers = set.get();
  area.SetSyncListener(std::move(set));

  std::vector<Item> items = MakeWriters(&engine);
  std::vector<std::uint32_t> offsets;
  std::uint32_t end = kGap;
  for (const Item& item : items) {
    offsets.push_back(end);
    end += item.size + kGap;
  }
  area.CopyIn(std::vector<std::uint8_t>(end, kGuard));
  const std::int16_t none = -2;
  const std::int16_t group = 1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::uint8_t key[4] = {static_cast<std::uint8_t>(i), 0, 0, 0};
    area.PostSyncWriter(offsets[i], std::move(items[i].writer), key, i % 5 == 4 ? &group : &none);
  }

  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint8_t selector = data[at];
    const std::size_t length = data[at + 1];
    at += 2;
    const std::size_t n = length < size - at ? length : size - at;
    GE::SyncWriterInterface& w = *writers->writers[selector % writers->writers.size()];
    if ((selector & 0x80) != 0 && n >= 4) {
      const std::uint32_t element =
          data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint32_t{data[at + 3]} << 24);
      w.SetPartial(element, 0, &checker);
    } else {
      w.Receive(data + at, static_cast<std::uint16_t>(n), (selector & 0x40) != 0 ? nullptr : &checker);
    }
    at += n;
    if (w.IsReady()) w.Flush();
  }

  std::vector<std::uint8_t> after(end);
  area.Read(after.data(), 0, static_cast<std::uint16_t>(end));
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::uint32_t gapStart = offsets[i] - kGap;
    for (std::uint32_t g = gapStart; g < offsets[i]; ++g) {
      if (after[g] != kGuard) std::abort();
    }
  }
  for (std::uint32_t g = end - kGap; g < end; ++g) {
    if (after[g] != kGuard) std::abort();
  }
  return 0;
}
