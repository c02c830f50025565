#include "Application/Lua/Script/Client/Item/ItemMethods.h"

namespace Application::Lua::Script::Client::Item {
namespace {

constexpr std::uint32_t kTradeSlots = 4;
constexpr std::uint32_t kDealingSlotMask = 0xFFFF;

template <class Answer>
auto Read(const ItemLocation& location, Answer answer)
    -> std::optional<decltype(answer(*ResolveItem(location)))> {
  const Item* item = ResolveItem(location);
  if (item == nullptr) return std::nullopt;
  return answer(*item);
}

bool IsKnownPartner(const ItemContext& context) {
  return context.tradePartner != nullptr &&
         context.tradePartner->GetCurrent() != Component::Lua::GameEngine::kInvalidIndividualIndex &&
         context.host != nullptr && context.host->HasControl(context.tradePartner->GetCurrent());
}

// Script numbers are 1-based; anything outside the 8-bit package ids or a
// slot index names nothing.
std::optional<std::int32_t> PackageOf(std::int64_t number) {
  if (number < 1 || number > 256) return std::nullopt;
  return static_cast<std::int32_t>(number - 1);
}

std::optional<ItemLocation> Locate(ItemManager& manager, std::int32_t package, std::int64_t slotNumber) {
  if (slotNumber < 1 || slotNumber > INT32_MAX) return std::nullopt;
  ItemLocation location{&manager, package, static_cast<std::int32_t>(slotNumber - 1)};
  if (ResolveItem(location) == nullptr) return std::nullopt;
  return location;
}

}  // namespace

const Item* ResolveItem(const ItemLocation& location) {
  return location.owner != nullptr ? location.owner->GetItem(location.package, location.slot) : nullptr;
}

bool IsItemControlValid(const ItemLocation& location) {
  if (location.owner == nullptr) return false;
  return location.package != kPartnerPackage || IsKnownPartner(location.owner->GetContext());
}

std::optional<std::uint32_t> GetCatalogId(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().catalogId; });
}

std::optional<std::int32_t> GetMaxStack(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().classInfo.maxStack; });
}

std::optional<bool> IsStackable(const ItemLocation& location) {
  return Read(location, [](const Item& item) {
    return static_cast<std::uint32_t>(item.GetFields().classInfo.maxStack) > 1;
  });
}

std::optional<std::uint32_t> CountStack(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().stackCount; });
}

std::optional<bool> IsRare(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().classInfo.rare != 0; });
}

std::optional<std::uint32_t> GetNameIndex(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().nameIndex; });
}

std::optional<std::int64_t> GetPackageNumber(const ItemLocation& location) {
  if (location.package == kClientPackage || ResolveItem(location) == nullptr) return std::nullopt;
  return std::int64_t{location.package} + 1;
}

std::optional<IndividualIndex> GetOwnerIndex(const ItemLocation& location) {
  if (location.owner == nullptr || location.package == kClientPackage) return std::nullopt;
  if (location.package != kPartnerPackage) return location.owner->GetOwner();
  const ItemContext& context = location.owner->GetContext();
  if (!IsKnownPartner(context)) return std::nullopt;
  return context.tradePartner->GetCurrent();
}

std::optional<bool> IsLocking(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().state.IsLocking(); });
}

std::optional<std::int64_t> GetLockingInfo(const ItemLocation& location, std::int64_t code) {
  const Item* item = ResolveItem(location);
  if (item == nullptr) return std::nullopt;
  const std::optional<std::uint8_t> value =
      item->GetFields().state.ValueOf(static_cast<std::uint8_t>(code & 0xFF));
  if (!value) return std::nullopt;
  return std::int64_t{*value};
}

std::optional<bool> IsDealing(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().state.HasCode(kDealingCode); });
}

std::optional<bool> IsAttached(const ItemLocation& location) {
  return Read(location, [](const Item& item) { return item.GetFields().state.HasCode(kAttachedCode); });
}

std::optional<std::int64_t> GetDealingInfo(const ItemLocation& location) {
  return GetLockingInfo(location, kDealingCode);
}

DealingAttached GetDealingAttached(const ItemLocation& location) {
  DealingAttached answer;
  const Item* item = ResolveItem(location);
  if (item == nullptr || !item->GetFields().state.HasCode(kDealingCode)) return answer;
  const ItemStateRecord& state = item->GetFields().state;
  if (state.dealingKind == kDealingOnItem) {
    ItemLocation target{location.owner, state.dealingPackage,
                        static_cast<std::int32_t>(state.dealingSlot & kDealingSlotMask)};
    if (ResolveItem(target) != nullptr) answer.item = target;
  } else if (state.dealingKind == kDealingWithNumbers) {
    answer.numbers =
        std::array<std::int64_t, 3>{std::int64_t{state.dealingSlot}, std::int64_t{state.dealingPackage},
                                    std::int64_t{state.dealingThird}};
  }
  return answer;
}

std::pair<bool, std::uint32_t> IsTrading(const ItemLocation& location) {
  const Item* item = ResolveItem(location);
  if (item == nullptr) return {false, 0};
  for (const std::int32_t package : {kTradePackage, kPartnerPackage})
    for (std::uint32_t slot = 0; slot < kTradeSlots; ++slot)
      if (location.owner->GetItem(package, static_cast<std::int32_t>(slot)) == item)
        return {true, item->GetFields().tradeValue};
  return {false, 0};
}

std::optional<std::uint32_t> BindingCatalogId(const ItemLocation& location) {
  if (location.owner == nullptr) return std::nullopt;
  const Item* item = location.package == kClientPackage
                         ? location.owner->GetItem(location.package, location.slot)
                         : location.owner->GetWorkingItem(location.package, location.slot);
  if (item == nullptr) return std::nullopt;
  return item->GetFields().catalogId;
}

void RecordBinding(const ItemLocation& location, std::uint32_t catalogId, ClientItemBindingSets& sets) {
  if (location.owner == nullptr) return;
  if (location.package != kClientPackage) {
    location.owner->GetLoadQueue().AddBoundId(catalogId);
    return;
  }
  const Item* item = ResolveItem(location);
  if (item == nullptr) return;
  if (ClientItemBindingSets::BindingSet* set =
          sets.Get(static_cast<std::int64_t>(item->GetFields().uniqueId)))
    set->insert(catalogId);
}

std::optional<ItemLocation> FindItem(ItemManager& manager, std::int64_t packageNumber,
                                     std::int64_t slotNumber) {
  const std::optional<std::int32_t> package = PackageOf(packageNumber);
  if (!package) return std::nullopt;
  return Locate(manager, *package, slotNumber);
}

std::optional<ItemLocation> FindEquippingItem(ItemManager& manager, std::int64_t slotNumber) {
  return Locate(manager, kEquipmentPackage, slotNumber);
}

std::optional<ItemLocation> FindTradingItem(ItemManager& manager, bool isLocalPlayer,
                                            ItemManager* localPlayer, std::int64_t slotNumber) {
  if (isLocalPlayer) return Locate(manager, kTradePackage, slotNumber);
  if (localPlayer == nullptr) return std::nullopt;
  return Locate(*localPlayer, kPartnerPackage, slotNumber);
}

std::optional<std::uint32_t> GetPackageCapacity(const ItemManager& manager, std::int64_t packageNumber) {
  const std::optional<std::int32_t> id = PackageOf(packageNumber);
  const ItemPackage* package = id ? manager.FindPackage(*id) : nullptr;
  if (package == nullptr) return std::nullopt;
  return package->GetCapacity();
}

std::optional<std::uint32_t> GetPackageFreeSpace(const ItemManager& manager, std::int64_t packageNumber) {
  const std::optional<std::int32_t> id = PackageOf(packageNumber);
  const ItemPackage* package = id ? manager.FindPackage(*id) : nullptr;
  if (package == nullptr) return std::nullopt;
  return package->CountEmpty();
}

bool HasPackage(const ItemManager& manager, std::int64_t packageNumber) {
  const std::optional<std::int32_t> id = PackageOf(packageNumber);
  return id && manager.FindPackage(*id) != nullptr;
}

std::unique_ptr<ClientItemCreation> ClientItemCreation::Start(ItemManager& manager, ClientItemIdPool& pool,
                                                              ClientItemBindingSets& sets,
                                                              std::uint32_t catalogId,
                                                              std::uint32_t stackCount,
                                                              std::uint32_t nameIndex) {
  ItemPackage* package = manager.FindPackage(kClientPackage);
  if (package == nullptr) {
    manager.AddPackage(std::make_unique<ItemPackage>(manager.GetOwner(), kClientPackage,
                                                     kClientPackageCapacity, manager.GetOwner()));
    package = manager.FindPackage(kClientPackage);
  }
  std::uint32_t slot = 0;
  while (slot < package->GetCapacity() && package->GetSlot(slot) != nullptr) ++slot;
  if (slot == package->GetCapacity()) return nullptr;
  const std::optional<std::int64_t> id = pool.Allocate();
  if (!id) return nullptr;
  sets.Create(*id);
  ItemFields fields;
  fields.uniqueId = static_cast<std::uint64_t>(*id);
  fields.stackCount = stackCount;
  fields.nameIndex = nameIndex;
  fields.catalogId = catalogId;
  auto builder = std::make_unique<ItemBuilder>(manager.GetContext(), std::move(fields));
  return std::unique_ptr<ClientItemCreation>(
      new ClientItemCreation(manager, pool, sets, std::move(builder), slot));
}

ClientItemCreation::ClientItemCreation(ItemManager& manager, ClientItemIdPool& pool,
                                       ClientItemBindingSets& sets, std::unique_ptr<ItemBuilder> builder,
                                       std::uint32_t slot)
    : manager_(manager),
      pool_(pool),
      sets_(sets),
      builder_(std::move(builder)),
      loader_(new ItemSheetLoader(manager.GetContext())),
      slot_(slot),
      id_(static_cast<std::int64_t>(builder_->GetFields().uniqueId)) {
  loader_->SetRequest(std::make_unique<ItemSheetLoadRequestSimple>(*builder_));
}

ClientItemCreation::~ClientItemCreation() {
  ItemSheetLoader::Release(loader_);
  sets_.Release(id_);
  // A placed item keeps its id until its control lets it go.
  if (!placed_) pool_.Free(id_);
}

ClientItemCreation::Step ClientItemCreation::Check() {
  if (!built_) {
    if (!loader_->Update()) return Step::kWaiting;
    built_ = true;
    std::unique_ptr<Item> item = loader_->HasFailed() ? nullptr : builder_->Build();
    if (!item) return Step::kFailed;
    // The package may have gone with its owner's items, and another creation
    // may have taken the slot since this one started.
    ItemPackage* package = manager_.FindPackage(kClientPackage);
    if (package == nullptr) return Step::kFailed;
    while (slot_ < package->GetCapacity() && package->GetSlot(slot_) != nullptr) ++slot_;
    if (slot_ == package->GetCapacity()) return Step::kFailed;
    package->PlaceItem(slot_, std::move(item));
    placed_ = true;
    return Step::kPlaced;
  }
  if (!placed_) return Step::kFailed;
  ClientItemBindingSets::BindingSet* set = sets_.Get(id_);
  const BoundSheetLoads* bound = manager_.GetContext().boundSheets;
  if (set != nullptr) {
    for (auto id = set->begin(); id != set->end();) {
      if (bound != nullptr && bound->IsLoading(*id)) return Step::kWaiting;
      id = set->erase(id);
    }
  }
  sets_.Release(id_);
  return Step::kResume;
}

void ClientItemCreation::InitPlaced() const {
  if (const Item* item = ResolveItem(GetResult())) item->Init();
}

void ReleaseClientItem(const ItemLocation& location, ClientItemIdPool& pool) {
  if (location.owner == nullptr || location.package != kClientPackage) return;
  ItemPackage* package = location.owner->FindPackage(kClientPackage);
  if (package == nullptr || location.slot < 0) return;
  const auto slot = static_cast<std::uint32_t>(location.slot);
  const Item* item = package->GetItem(slot);
  if (item == nullptr) return;
  const auto id = static_cast<std::int64_t>(item->GetFields().uniqueId);
  if (item->GetKind() == ItemKind::kMoney) item->Finalize();
  package->Clear(slot);
  pool.Free(id);
}

}  // namespace Application::Lua::Script::Client::Item
