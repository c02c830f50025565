// Item messages of any size and order (each: kind and payload length, both
// 16-bit little-endian, then the payload) through the batch assembly into
// an item manager over a sheet and script doubles. Every closed batch runs
// until it finishes, within a bounded number of updates.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"
#include "Application/Lua/Script/Client/Item/ItemManager.h"

namespace Item = Application::Lua::Script::Client::Item;
namespace GE = Component::Lua::GameEngine;

namespace {

constexpr int kUpdatesPerBatch = 256;
constexpr GE::IndividualIndex kOwner = 0x11;
constexpr std::size_t kMostMessages = 512;

// Scripts load at once, except the class "Broken", which fails.
class Host final : public Item::ItemScriptHost {
 public:
  void CallItem(const Item::Item& item, std::string_view) override { names += item.GetInstanceName().size(); }
  void CallTradingItem(GE::IndividualIndex, std::int64_t) override {}
  void CallPackageUpdate(GE::IndividualIndex, std::int64_t, const std::vector<std::int64_t>&) override {}
  bool HasControl(GE::IndividualIndex index) const override { return (index & 1) != 0; }
  void ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) override {
    const Yorb::Misc::Utf8String name(path);
    if (path.find("Broken") != std::string::npos)
      listener->OnLoadFailed(name);
    else
      listener->Execute(name);
  }
  void Report(std::string_view) override {}
  std::size_t names = 0;
};

// Catalog ids by their low bits: no range, the three kinds, an odd kind,
// an unsafe path, a failing class, a row not loaded yet.
class Sheet final : public Item::ItemSheetRows {
 public:
  Lookup Find(std::uint32_t catalogId, Item::ItemSheetRow& row) override {
    static const char* const kPaths[] = {nullptr, "Normal/A",  "Important/B",   "Money/C/D",
                                         "Odd",   "Normal/..", "Normal/Broken", nullptr};
    const std::uint32_t pick = catalogId & 7u;
    if (pick == 0) return Lookup::kNoRange;
    if (pick == 7) return (++asked & 3u) == 0 ? Lookup::kNoRange : Lookup::kNotLoaded;
    row.classPath = kPaths[pick];
    row.maxStack = static_cast<std::int32_t>(catalogId >> 3);
    return Lookup::kFound;
  }
  std::uint32_t asked = 0;
};

class Bound final : public Item::BoundSheetLoads {
 public:
  bool IsLoading(std::uint32_t) const override { return false; }
  void ReleaseBindings(std::uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Host host;
  Sheet sheet;
  Bound bound;
  Application::Lua::Script::Client::SharedItemWorkRegistry normal{GE::LuaGameEngine{}};
  Application::Lua::Script::Client::ItemReferenceRegistry important{GE::LuaGameEngine{}};
  Application::Lua::Script::Client::ItemPackageCursor partner;
  // Items come from pools, so batches reuse what earlier ones left.
  Item::ItemPools pools;
  Item::ItemContext context;
  context.pools = &pools;
  context.host = &host;
  context.sheet = &sheet;
  context.boundSheets = &bound;
  context.normalStore = &normal;
  context.importantStore = &important;
  context.tradePartner = &partner;
  auto manager = std::make_unique<Item::ItemManager>(context, kOwner);
  context.localPlayerManager = [&manager] { return manager.get(); };
  Item::ItemBatchAssembler assembler;

  std::uint32_t batches = 0;
  std::size_t at = 0;
  for (std::size_t messages = 0; at + 4 <= size && messages < kMostMessages; ++messages) {
    const auto kind = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
    std::size_t length = static_cast<std::size_t>(data[at + 2] | (data[at + 3] << 8));
    at += 4;
    if (length > size - at) length = size - at;
    assembler.Feed(kind, std::span<const std::uint8_t>(data + at, length));
    at += length;
    while (std::unique_ptr<Item::ItemCommandBatch> batch = assembler.TakeClosed()) {
      // Every other batch is taken as another actor's offer.
      if ((batches++ & 1u) != 0) batch->RenameOfferToPartner();
      manager->SetPendingCommands(std::move(batch));
      for (int update = 0; update < kUpdatesPerBatch && !manager->Update(); ++update) {
      }
      if (!manager->IsIdle()) {
        // A batch whose rows never load: the owner goes, as at a world change.
        manager->OnOwnerFinalize(kOwner);
        manager = std::make_unique<Item::ItemManager>(context, kOwner);
      }
    }
  }
  std::vector<Item::ItemPackage*> packages;
  manager->CollectPackages(packages);
  for (Item::ItemPackage* package : packages)
    for (std::uint32_t slot = 0; slot < package->GetCapacity() && slot < 64; ++slot)
      if (const Item::Item* item = manager->GetItem(package->GetId(), static_cast<std::int32_t>(slot)))
        host.names += item->GetInstanceName().size();
  manager->OnOwnerFinalize(kOwner);
  return 0;
}
