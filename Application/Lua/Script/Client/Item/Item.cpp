#include "Application/Lua/Script/Client/Item/Item.h"

#include <cinttypes>
#include <cstdio>

#include "Application/Lua/Script/Client/Item/ItemPackage.h"

namespace Application::Lua::Script::Client::Item {
namespace {

constexpr char kInitCallback[] = "_onInit";
constexpr char kFinalizeCallback[] = "_onFinalize";
constexpr char kUpdateWorkCallback[] = "_onUpdateWork";
constexpr std::size_t kNameRoom = 48;

ItemFields FieldsOf(const ItemRecord& record) {
  ItemFields fields;
  fields.uniqueId = record.uniqueId;
  fields.stackCount = record.stackCount;
  fields.tradeValue = record.tradeValue;
  fields.nameIndex = record.nameIndex;
  fields.catalogId = record.catalogId;
  fields.state = record.state;
  return fields;
}

// A spare item of the context's pool of its kind, else a new one.
template <class T>
std::unique_ptr<T> MakeItem(typename T::Pool ItemPools::*pool, const ItemContext& context,
                            ItemFields fields) {
  if (context.pools == nullptr) return std::make_unique<T>(context, std::move(fields));
  return (context.pools->*pool).Make(context, std::move(fields));
}

}  // namespace

void Item::Init() const {
  if (context_->host != nullptr) context_->host->CallItem(*this, kInitCallback);
}

void Item::Finalize() const {
  if (context_->host != nullptr) context_->host->CallItem(*this, kFinalizeCallback);
  if (context_->boundSheets != nullptr) context_->boundSheets->ReleaseBindings(fields_.catalogId);
}

ItemBuilder::ItemBuilder(const ItemContext& context, const ItemRecord& record)
    : Item(context, FieldsOf(record)) {}

void ItemBuilder::Reset(const ItemRecord& record) {
  Renew(*context_, FieldsOf(record));
}

std::unique_ptr<Item> ItemBuilder::Build() const {
  switch (GetKind()) {
    case ItemKind::kNormal:
      return NormalItem::Make(*context_, GetFields());
    case ItemKind::kImportant:
      return ImportantItem::Make(*context_, GetFields());
    case ItemKind::kMoney:
      return MoneyItem::Make(*context_, GetFields());
    case ItemKind::kNone:
      break;
  }
  return nullptr;
}

NormalItem::NormalItem(const ItemContext& context, ItemFields fields) : Item(context, std::move(fields)) {
  Enter();
}

NormalItem::~NormalItem() {
  Recycle();
}

std::unique_ptr<NormalItem> NormalItem::Make(const ItemContext& context, ItemFields fields) {
  return MakeItem<NormalItem>(&ItemPools::normal, context, std::move(fields));
}

void NormalItem::Enter() {
  if (context_->normalStore == nullptr) return;
  context_->normalStore->AddItem(*this);
  registered_ = true;
}

void NormalItem::Reuse(const ItemContext& context, ItemFields fields) {
  Renew(context, std::move(fields));
  Enter();
}

void NormalItem::Recycle() {
  if (!registered_) return;
  registered_ = false;
  context_->normalStore->RemoveItem(*this);
}

std::unique_ptr<Item> NormalItem::Clone() const {
  return Make(*context_, GetFields());
}

bool NormalItem::IsFirstCopy() const {
  return context_->normalStore != nullptr && context_->normalStore->IsOnlyItem(*this);
}

std::string NormalItem::GetInstanceName() const {
  char name[kNameRoom];
  std::snprintf(name, sizeof name, "_item%" PRIX64, GetFields().uniqueId);
  return name;
}

Component::Lua::GameEngine::WorkOperatorInterface* NormalItem::GetWorkOperator() const {
  return context_->normalStore != nullptr ? &context_->normalStore->GetSharedWork(GetItemId()) : nullptr;
}

void NormalItem::OnSharedWorkUpdated(Component::Lua::GameEngine::LuaGameEngine) {
  if (context_->host != nullptr) context_->host->CallItem(*this, kUpdateWorkCallback);
}

ImportantItem::ImportantItem(const ItemContext& context, ItemFields fields)
    : Item(context, std::move(fields)) {
  Enter();
}

ImportantItem::~ImportantItem() {
  Recycle();
}

std::unique_ptr<ImportantItem> ImportantItem::Make(const ItemContext& context, ItemFields fields) {
  return MakeItem<ImportantItem>(&ItemPools::important, context, std::move(fields));
}

void ImportantItem::Enter() {
  if (context_->importantStore == nullptr) return;
  context_->importantStore->AddReference(GetItemId(), GetFields().catalogId);
  registered_ = true;
}

void ImportantItem::Reuse(const ItemContext& context, ItemFields fields) {
  Renew(context, std::move(fields));
  Enter();
}

void ImportantItem::Recycle() {
  if (!registered_) return;
  registered_ = false;
  context_->importantStore->Release(*this, GetItemId(), GetFields().catalogId);
}

std::unique_ptr<Item> ImportantItem::Clone() const {
  return Make(*context_, GetFields());
}

bool ImportantItem::IsFirstCopy() const {
  return context_->importantStore != nullptr &&
         context_->importantStore->IsSingle(GetItemId(), GetFields().catalogId);
}

std::string ImportantItem::GetInstanceName() const {
  char name[kNameRoom];
  std::snprintf(name, sizeof name, "_itemI%" PRIX64 "%08X", GetFields().uniqueId,
                static_cast<unsigned>(GetFields().catalogId));
  return name;
}

std::unique_ptr<MoneyItem> MoneyItem::Make(const ItemContext& context, ItemFields fields) {
  return MakeItem<MoneyItem>(&ItemPools::money, context, std::move(fields));
}

std::unique_ptr<Item> MoneyItem::Clone() const {
  return Make(*context_, GetFields());
}

bool MoneyItem::Equals(const Item& other) const {
  const ItemFields& mine = GetFields();
  const ItemFields& theirs = other.GetFields();
  return mine.uniqueId == theirs.uniqueId && mine.catalogId == theirs.catalogId &&
         GetKind() == other.GetKind() && mine.state == theirs.state;
}

std::string MoneyItem::GetInstanceName() const {
  unsigned slot = 0;
  unsigned package = 0;
  unsigned owner = 0;
  if (const ItemSlot* holder = GetSlot()) {
    slot = holder->GetIndex();
    package = static_cast<unsigned>(holder->GetPackage().GetId());
    owner = holder->GetPackage().GetOwnerIndex();
  }
  char name[kNameRoom];
  std::snprintf(name, sizeof name, "_itemM%X%02X%08X", slot, package, owner);
  return name;
}

}  // namespace Application::Lua::Script::Client::Item
