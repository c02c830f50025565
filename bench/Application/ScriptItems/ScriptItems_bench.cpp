// Item batches (start, a package of 64 slots, 64 items, end) through the
// batch assembly, the sheet loading over cached rows and the commit,
// against a plain loop decoding the same records into a slot vector; and
// actor work messages applied to an actor's writers against a plain decode
// loop.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "Application/Lua/Script/Client/ActorWork/ActorWorkSync.h"
#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"
#include "Application/Lua/Script/Client/Item/ItemManager.h"
#include "tools/ItemBatch/ItemBatchWriter.h"
#include "yorb/Misc/AssignIfDifferent.h"

namespace {

namespace Item = Application::Lua::Script::Client::Item;
namespace ActorWork = Application::Lua::Script::Client::ActorWork;
namespace GE = Component::Lua::GameEngine;
namespace IB = Tools::ItemBatch;

constexpr std::size_t kBatches = 1000;
constexpr std::size_t kItemsPerBatch = 64;
constexpr std::size_t kWorkMessages = 10000;
constexpr std::size_t kWriters = 24;
constexpr GE::IndividualIndex kOwner = 0x11;

// Scripts are loaded already; calls go nowhere (the module name it answers
// with is kept, as an engine's loaded module keeps its name).
class QuietHost final : public Item::ItemScriptHost {
 public:
  void CallItem(const Item::Item&, std::string_view) override { ++calls; }
  void CallTradingItem(GE::IndividualIndex, std::int64_t) override {}
  void CallPackageUpdate(GE::IndividualIndex, std::int64_t, const std::vector<std::int64_t>& slots) override {
    calls += slots.size();
  }
  bool HasControl(GE::IndividualIndex) const override { return true; }
  void ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) override {
    Yorb::Misc::AssignIfDifferent(loaded_, path);
    listener->Execute(loaded_);
  }
  void Report(std::string_view) override {}
  std::size_t calls = 0;

 private:
  Yorb::Misc::Utf8String loaded_;
};

// Rows cached by catalog id.
class CachedSheet final : public Item::ItemSheetRows {
 public:
  CachedSheet() {
    rows_[1] = {"Normal/Sword", 1, 0};
    rows_[2] = {"Important/Key", 1, 0};
    rows_[3] = {"Money/Gold", 999, 0};
    rows_[4] = {"Normal/Shield", 1, 1};
  }
  Lookup Find(std::uint32_t catalogId, Item::ItemSheetRow& row) override {
    const auto found = rows_.find(catalogId);
    if (found == rows_.end()) return Lookup::kNoRange;
    row = found->second;
    return Lookup::kFound;
  }

 private:
  std::unordered_map<std::uint32_t, Item::ItemSheetRow> rows_;
};

class NoBoundSheets final : public Item::BoundSheetLoads {
 public:
  bool IsLoading(std::uint32_t) const override { return false; }
  void ReleaseBindings(std::uint32_t) override {}
};

// Every batch replaces the 64 items with new ones (new unique ids).
std::vector<std::vector<IB::Message>> MakeBatches() {
  std::vector<std::vector<IB::Message>> batches;
  for (std::size_t b = 0; b < kBatches; ++b) {
    std::vector<IB::Item> items;
    for (std::size_t i = 0; i < kItemsPerBatch; ++i) {
      IB::Item item;
      item.uniqueId = (b << 8) | i;
      item.catalogId = 1 + static_cast<std::uint32_t>(i % 4);
      item.slot = static_cast<std::uint16_t>(i);
      items.push_back(item);
    }
    batches.push_back(
        {IB::UpdateStart(0), IB::PackageStart(kOwner, kItemsPerBatch, 0), IB::Items(items), IB::UpdateEnd()});
  }
  return batches;
}

void BM_ItemBatches(benchmark::State& state) {
  const std::vector<std::vector<IB::Message>> batches = MakeBatches();
  QuietHost host;
  CachedSheet sheet;
  NoBoundSheets bound;
  Application::Lua::Script::Client::SharedItemWorkRegistry normal{GE::LuaGameEngine{}};
  Application::Lua::Script::Client::ItemReferenceRegistry important{GE::LuaGameEngine{}};
  Application::Lua::Script::Client::ItemPackageCursor partner;
  Item::ItemPools pools;
  Item::ItemContext context;
  context.pools = &pools;
  context.host = &host;
  context.sheet = &sheet;
  context.boundSheets = &bound;
  context.normalStore = &normal;
  context.importantStore = &important;
  context.tradePartner = &partner;
  for (auto _ : state) {
    Item::ItemManager manager(context, kOwner);
    Item::ItemBatchAssembler assembler;
    for (const std::vector<IB::Message>& batch : batches) {
      for (const IB::Message& message : batch) assembler.Feed(message.kind, message.payload);
      manager.SetPendingCommands(assembler.TakeClosed());
      while (!manager.Update()) {
      }
    }
    benchmark::DoNotOptimize(manager.GetItem(0, 63));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBatches * kItemsPerBatch));
}

// The limit: the same payloads decoded into a vector of 64 slots.
struct PlainItem {
  std::uint64_t id;
  std::uint32_t stack;
  std::uint32_t catalog;
  std::uint32_t trade;
  std::uint8_t state[8];
};

void BM_PlainBatches(benchmark::State& state) {
  const std::vector<std::vector<IB::Message>> batches = MakeBatches();
  for (auto _ : state) {
    std::vector<std::unique_ptr<PlainItem>> slots(kItemsPerBatch);
    for (const std::vector<IB::Message>& batch : batches) {
      const std::vector<std::uint8_t>& payload = batch[2].payload;
      std::vector<std::unique_ptr<PlainItem>> next(kItemsPerBatch);
      for (std::size_t i = 0; i < kItemsPerBatch; ++i) {
        const std::uint8_t* at = payload.data() + i * IB::kItemStride;
        auto item = std::make_unique<PlainItem>();
        std::memcpy(&item->id, at, 8);
        std::memcpy(&item->stack, at + 8, 4);
        std::memcpy(&item->catalog, at + 12, 4);
        std::memcpy(&item->trade, at + 32, 4);
        std::memcpy(item->state, at + 36, 8);
        std::uint16_t slot = 0;
        std::memcpy(&slot, at + 16, 2);
        if (slot < kItemsPerBatch) next[slot] = std::move(item);
      }
      slots.swap(next);
    }
    benchmark::DoNotOptimize(slots.back().get());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBatches * kItemsPerBatch));
}

// Values land in one block, as a sync area would hold them.
struct Store {
  std::uint8_t bytes[kWriters * 8] = {};
};

class BlockWriter final : public GE::SyncWriterInterface {
 public:
  BlockWriter(Store& store, std::size_t slot) : store_(store), slot_(slot) {}
  void Receive(const std::uint8_t* data, std::uint16_t size,
               const GE::SyncWriterLargeDataCheckerInterface*) override {
    size_ = std::min<std::uint16_t>(size, 8);
    std::memcpy(pending_, data, size_);
  }
  void SetPartial(std::uint32_t, std::uint32_t, const GE::SyncWriterLargeDataCheckerInterface*) override {}
  bool IsReady() override { return true; }
  void Flush() override { std::memcpy(store_.bytes + slot_ * 8, pending_, size_); }

 private:
  Store& store_;
  std::size_t slot_;
  std::uint8_t pending_[8] = {};
  std::uint16_t size_ = 0;
};

// One message: every writer's 4-byte value, then the change notice "s/v".
std::vector<std::vector<std::uint8_t>> MakeWorkMessages() {
  std::vector<std::vector<std::uint8_t>> messages;
  for (std::size_t m = 0; m < kWorkMessages; ++m) {
    std::vector<std::uint8_t> stream;
    for (std::size_t w = 0; w < kWriters; ++w) {
      stream.push_back(4);
      const auto key = static_cast<std::uint32_t>(w + 1);
      for (int i = 0; i < 4; ++i) stream.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
      for (int i = 0; i < 4; ++i) stream.push_back(static_cast<std::uint8_t>(m + w + i));
    }
    for (const std::uint8_t byte :
         {std::uint8_t{0x82 + 3}, std::uint8_t{'s'}, std::uint8_t{'/'}, std::uint8_t{'v'}})
      stream.push_back(byte);
    messages.push_back(std::move(stream));
  }
  return messages;
}

// One pass over the messages; out of line so that instruction counts can be
// read per pass. Without an engine every updater is queued; the queue pass
// (its commit and script call) is not part of this figure.
[[gnu::noinline]] void ActorWorkPass(ActorWork::ActorWorkSync& sync,
                                     Application::Lua::Script::Client::WorkUpdateQueue& pending,
                                     const std::vector<std::vector<std::uint8_t>>& messages) {
  for (const std::vector<std::uint8_t>& message : messages) {
    sync.ApplyData(GE::LuaGameEngine{}, message);
    pending.clear();
  }
}

void BM_ActorWorkMessages(benchmark::State& state) {
  const std::vector<std::vector<std::uint8_t>> messages = MakeWorkMessages();
  Store store;
  Application::Lua::Script::Client::WorkUpdateQueue pending;
  ActorWork::ActorWorkSync sync(
      0xA0100001u, false, [](GE::IndividualIndex, ActorWork::Bytes) { return true; }, &pending);
  for (std::size_t w = 0; w < kWriters; ++w) {
    const auto key = static_cast<std::uint32_t>(w + 1);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(key), 0, 0, 0};
    sync.AddWriter(std::make_unique<BlockWriter>(store, w), bytes);
  }
  sync.MarkUpdated();
  sync.Start(GE::LuaGameEngine{});
  sync.ApplyData(GE::LuaGameEngine{}, std::vector<std::uint8_t>{0x82 + 6, '/', '_', 'i', 'n', 'i', 't'});
  pending.clear();
  for (auto _ : state) {
    ActorWorkPass(sync, pending, messages);
    benchmark::DoNotOptimize(sync.GetWaitingCount());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kWorkMessages));
}

[[gnu::noinline]] void PlainWorkPass(Store& store,
                                     const std::unordered_map<std::uint32_t, std::size_t>& slots,
                                     const std::vector<std::vector<std::uint8_t>>& messages) {
  for (const std::vector<std::uint8_t>& message : messages) {
    std::size_t at = 0;
    while (at + 5 <= message.size()) {
      const std::uint8_t size = message[at];
      if (size >= 0x60) break;  // the notice
      std::uint32_t key = 0;
      std::memcpy(&key, message.data() + at + 1, 4);
      const auto found = slots.find(key);
      if (found != slots.end())
        std::memcpy(store.bytes + found->second * 8, message.data() + at + 5, std::min<std::size_t>(size, 8));
      at += 5 + size;
    }
  }
}

void BM_PlainWorkMessages(benchmark::State& state) {
  const std::vector<std::vector<std::uint8_t>> messages = MakeWorkMessages();
  Store store;
  std::unordered_map<std::uint32_t, std::size_t> slots;
  for (std::size_t w = 0; w < kWriters; ++w) slots[static_cast<std::uint32_t>(w + 1)] = w;
  for (auto _ : state) {
    PlainWorkPass(store, slots, messages);
    benchmark::DoNotOptimize(store.bytes[0]);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kWorkMessages));
}

BENCHMARK(BM_ItemBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActorWorkMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWorkMessages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
