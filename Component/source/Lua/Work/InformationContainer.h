#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Component/source/Lua/Work/InitializeInformation.h"

namespace Component::Lua::GameEngine::Work {

class WorkLayoutReporter;

// One declared variable of a container.
struct InformationEntry {
  InternedString name;
  std::unique_ptr<InitializeInformation> information;
  std::int32_t order = 0;
};

// The result of declaring one area, in bits from the start offset.
struct AreaLayout {
  std::uint32_t usedBits = 0;
  std::uint32_t assignForChildOffsetBits = 0;
  std::uint32_t assignForChildBits = 0;
};

// No capacity given: the layout is not compared with one.
inline constexpr std::uint32_t kUnlimitedBits = 0xFFFFFFFFu;

// The variables of one area of one work object, by name hash and in
// declaration order. Deleting it deletes its variables.
class InformationContainer {
 public:
  explicit InformationContainer(StringPool& pool);
  InformationContainer(const InformationContainer&) = delete;
  InformationContainer& operator=(const InformationContainer&) = delete;

  // Declares the table at tableIndex from startBits. Throws Work::Exception
  // for an unknown type, a bad size, or a layout larger than capacityBits
  // (which would overwrite the variables behind it); the stack is restored.
  AreaLayout Declare(lua_State* L, int tableIndex, std::uint32_t startBits, std::uint32_t capacityBits);

  InitializeInformation* Find(const InternedString& name) const;
  // By the name's hash (NameHash of its text).
  const InformationEntry* FindEntry(std::uint32_t hash) const {
    auto it = entries_.find(hash);
    return it == entries_.end() ? nullptr : &it->second;
  }
  InitializeInformation* Find(const Yorb::Misc::Utf8String& name) const;
  // With a holder that has a group's binder, each variable also learns how
  // the group shares it.
  void AttachAll(const WorkAccessContext& context, WorkHolder* holder = nullptr);
  // Registers the shared variables' byte ranges with the holder's binder.
  void RegisterShared(const WorkAccessContext& context, WorkHolder& holder) const;
  void AssignSaveIndexes();
  void SwapByteOrderAll(const WorkAccessContext& context, const WorkHandle& handle);
  void ReleaseReferencesAll(const WorkAccessContext& context, const WorkHandle& handle);
  void RestoreReferencesAll(const WorkAccessContext& context, const WorkHandle& handle);
  // Fills the table on top of the stack with one entry table per variable.
  void DescribeAll(lua_State* L) const;
  // The reserve (nesting) blocks' inner layouts into the table on top of the stack.
  void ListReserves(lua_State* L) const;
  void ListNestings(lua_State* L) const;
  // Reports the variables in declaration order after where they begin
  // (nothing when empty); a top-level container reports its nesting blocks
  // last when the reporter asks for that.
  void ReportLayout(const WorkAccessContext& context, const Yorb::Misc::Utf8String& caller1,
                    const Yorb::Misc::Utf8String& caller2, WorkLayoutReporter& reporter, bool topLevel) const;
  void WriteDeclarationText(std::string& out) const;
  void WriteInitialisationText(const std::string& prefix, std::string& out) const;

  std::uint32_t AllocatedBytes() const;
  std::uint32_t AssignedBytes() const;
  std::uint32_t AvailableBytes(std::uint32_t capacityBits) const;
  std::size_t Size() const { return ordered_.size(); }
  // In declaration order.
  const std::vector<const InformationEntry*>& Ordered() const { return ordered_; }

 private:
  StringPool* pool_;
  std::unordered_map<std::uint32_t, InformationEntry> entries_;
  std::vector<const InformationEntry*> ordered_;
};

}  // namespace Component::Lua::GameEngine::Work
