#include "Component/source/Lua/Work/InformationContainer.h"

#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkLayoutReport.h"

#include <lua.h>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/NameHash.h"
#include "Component/source/Lua/Work/InformationTypeRegistry.h"

namespace Component::Lua::GameEngine::Work {
namespace {

constexpr const char* kAssignForChildName = "_assignForChild";

// Restores the stack height on every way out of a declaration.
class StackKeeper {
 public:
  explicit StackKeeper(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  StackKeeper(const StackKeeper&) = delete;
  StackKeeper& operator=(const StackKeeper&) = delete;
  ~StackKeeper() { lua_settop(L_, top_); }

 private:
  lua_State* L_;
  int top_;
};

}  // namespace

InformationContainer::InformationContainer(StringPool& pool) : pool_(&pool) {
  InformationTypeRegistry::Variables();
}

AreaLayout InformationContainer::Declare(lua_State* L, int tableIndex, std::uint32_t startBits,
                                         std::uint32_t capacityBits) {
  StackKeeper keeper(L);
  if (tableIndex < 0) tableIndex = lua_gettop(L) + tableIndex + 1;
  AreaLayout layout;
  std::uint64_t running = 0;
  const InformationTypeRegistry& registry = InformationTypeRegistry::Variables();
  lua_pushnil(L);
  while (lua_next(L, tableIndex) != 0) {
    const int entry = lua_gettop(L);
    if (lua_type(L, entry) != LUA_TTABLE) throw Exception(Yorb::Misc::Utf8String(""));
    const std::string name = EntryText(L, entry, 1);
    const bool isBlock = name == kAssignForChildName;
    const std::string typeName = isBlock ? name : EntryText(L, entry, 2);
    const InformationFactory factory = registry.Find(typeName);
    // An unknown type has no size: the rest of the layout would be wrong.
    if (factory == nullptr || name.empty()) throw Exception(Yorb::Misc::Utf8String(""));
    const std::uint64_t offered = startBits + running;
    if (offered > kMaxVariableBits * 8ull) throw Exception(Yorb::Misc::Utf8String(""));
    std::unique_ptr<InitializeInformation> information =
        factory(L, entry, 3, static_cast<std::uint32_t>(offered));
    const std::uint32_t bits = information->GetBitSize();
    if (isBlock) {
      layout.assignForChildOffsetBits = static_cast<std::uint32_t>(running);
      layout.assignForChildBits = bits;
    }
    if (bits % 8 == 0) running = AlignToByte(static_cast<std::uint32_t>(running));
    running += bits;
    if (running > kMaxVariableBits * 8ull) throw Exception(Yorb::Misc::Utf8String(""));
    InternedString interned = pool_->Intern(Yorb::Misc::Utf8String(name));
    const std::uint32_t hash = interned.GetHash();
    if (entries_.find(hash) == entries_.end()) {
      InformationEntry& added = entries_[hash];
      added.name = std::move(interned);
      added.information = std::move(information);
      added.order = static_cast<std::int32_t>(ordered_.size());
      ordered_.push_back(&added);
    }
    lua_settop(L, entry - 1);
  }
  layout.usedBits = static_cast<std::uint32_t>(running);
  // Nothing compared the layout with the room it has; a child laid out in
  // its parent's block would overwrite the variables behind the block.
  if (capacityBits != kUnlimitedBits && layout.usedBits > capacityBits)
    throw Exception(Yorb::Misc::Utf8String(""));
  return layout;
}

InitializeInformation* InformationContainer::Find(const InternedString& name) const {
  auto it = entries_.find(name.GetHash());
  return it == entries_.end() ? nullptr : it->second.information.get();
}

InitializeInformation* InformationContainer::Find(const Yorb::Misc::Utf8String& name) const {
  auto it = entries_.find(NameHash(name));
  return it == entries_.end() ? nullptr : it->second.information.get();
}

void InformationContainer::AttachAll(const WorkAccessContext& context, WorkHolder* holder) {
  const bool shared = holder != nullptr && holder->HasBinder();
  for (const InformationEntry* entry : ordered_) {
    entry->information->Attach(context, entry->name);
    if (!shared) continue;
    const SharedKind kind = holder->SharedKindOf(context.area, entry->name.GetString());
    if (kind != SharedKind::NotShared) entry->information->SetSharedKind(static_cast<std::int16_t>(kind));
  }
}

void InformationContainer::RegisterShared(const WorkAccessContext& context, WorkHolder& holder) const {
  if (!holder.HasBinder()) return;
  for (const InformationEntry* entry : ordered_) {
    const SharedKind kind = holder.SharedKindOf(context.area, entry->name.GetString());
    if (kind == SharedKind::Whole) {
      const InitializeInformation& information = *entry->information;
      holder.RegisterSharedRange(context.area, context.workSlot, information.GetOffset() / 8u,
                                 BytesOfBits(information.GetBitSize()));
    } else if (kind == SharedKind::PerElement) {
      entry->information->RegisterSharedRanges(context, holder);
    }
  }
}

void InformationContainer::AssignSaveIndexes() {
  std::uint16_t next = 0;
  for (const InformationEntry* entry : ordered_) {
    if (entry->name.GetString() == kAssignForChildName) continue;
    entry->information->SetSaveIndex(next++);
  }
}

void InformationContainer::SwapByteOrderAll(const WorkAccessContext& context, const WorkHandle& handle) {
  for (const InformationEntry* entry : ordered_) entry->information->SwapByteOrder(context, handle, kNoIndex);
}

void InformationContainer::ReleaseReferencesAll(const WorkAccessContext& context, const WorkHandle& handle) {
  for (const InformationEntry* entry : ordered_)
    entry->information->ReleaseReferences(context, handle, entry->name);
}

void InformationContainer::RestoreReferencesAll(const WorkAccessContext& context, const WorkHandle& handle) {
  for (const InformationEntry* entry : ordered_)
    entry->information->RestoreReferences(context, handle, entry->name);
}

void InformationContainer::ListReserves(lua_State* L) const {
  for (const InformationEntry* entry : ordered_) entry->information->ListReserves(L);
}

void InformationContainer::ListNestings(lua_State* L) const {
  for (const InformationEntry* entry : ordered_) entry->information->ListNestings(L);
}

void InformationContainer::ReportLayout(const WorkAccessContext& context,
                                        const Yorb::Misc::Utf8String& caller1,
                                        const Yorb::Misc::Utf8String& caller2, WorkLayoutReporter& reporter,
                                        bool topLevel) const {
  if (ordered_.empty()) return;
  if (!context.ownerName.IsEmpty()) {
    reporter.BeginBlock(context.ownerName, context.ownerElementIndex);
  } else {
    reporter.BeginArea(context.area);
  }
  const bool holdBack = topLevel && reporter.ReportsNestedBlocksLast();
  WorkLayoutCursor* cursor = reporter.GetCursor();
  std::vector<const InformationEntry*> held;
  for (const InformationEntry* entry : ordered_) {
    if (holdBack && entry->information->HoldsNesting()) {
      held.push_back(entry);
      continue;
    }
    if (cursor != nullptr) cursor->Select(context, entry->name, *entry->information);
    entry->information->ReportLayout(context, caller1, caller2, entry->name, reporter);
  }
  for (const InformationEntry* entry : held)
    entry->information->ReportLayout(context, caller1, caller2, entry->name, reporter);
}

void InformationContainer::DescribeAll(lua_State* L) const {
  for (const InformationEntry* entry : ordered_) {
    lua_newtable(L);
    entry->information->DescribeToTable(entry->name.GetString(), L, 1);
    lua_rawseti(L, -2, entry->order + 1);
  }
}

void InformationContainer::WriteDeclarationText(std::string& out) const {
  for (const InformationEntry* entry : ordered_)
    entry->information->WriteDeclarationText(entry->name.GetString(), out);
}

void InformationContainer::WriteInitialisationText(const std::string& prefix, std::string& out) const {
  for (const InformationEntry* entry : ordered_) {
    entry->information->WriteInitialisationText(entry->name.GetString(), prefix, out);
  }
}

std::uint32_t InformationContainer::AllocatedBytes() const {
  std::uint64_t bits = 0;
  for (const InformationEntry* entry : ordered_) {
    if (!(entry->name.GetString() == kAssignForChildName)) bits += entry->information->GetBitSize();
  }
  return BytesOfBits(static_cast<std::uint32_t>(bits));
}

std::uint32_t InformationContainer::AssignedBytes() const {
  for (const InformationEntry* entry : ordered_) {
    if (entry->name.GetString() == kAssignForChildName) {
      return BytesOfBits(entry->information->GetBitSize());
    }
  }
  return 0;
}

std::uint32_t InformationContainer::AvailableBytes(std::uint32_t capacityBits) const {
  std::uint64_t bits = 0;
  for (const InformationEntry* entry : ordered_) bits += entry->information->GetBitSize();
  return BytesOfBits(capacityBits) - BytesOfBits(static_cast<std::uint32_t>(bits));
}

}  // namespace Component::Lua::GameEngine::Work
