#pragma once

// The resources of one base object of a block, entry by entry: what the
// block requests and builds, and what the base object resolves from.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"

namespace Application::Scene::Actor::Map::Layout {

class TalmereLayoutBlock;

class BaseObjectResourceBindInfo : public IMapBindInfo {
 public:
  static constexpr std::size_t kNameSize = 16;

  struct Entry {
    bool pending = false;
    std::uint32_t buildHandle = 0;
    std::uint32_t typeCode = 0;
    std::uint32_t fileKey = 0;
    std::string path;
    std::array<char, kNameSize> name{};
    Resource::IMapResourceNode* resource = nullptr;
    // Times the file arrived empty and was asked for again.
    std::uint8_t emptyRetries = 0;
  };

  BaseObjectResourceBindInfo(TalmereLayoutBlock* block, IMapBaseObject* baseObject);
  ~BaseObjectResourceBindInfo() override { ClearEntries(); }

  std::int32_t IsReady() const override { return static_cast<std::int32_t>(entries_.size()); }
  bool IsReloadRequested() const override { return true; }
  Resource::IMapResourceNode* GetResourceNode(std::int32_t index) const override;

  // A resource that a loaded node references: textures only.
  bool OnReferenceRequest(const char* name, std::uint32_t typeCode);

  void ClearEntries() { entries_.clear(); }
  std::int32_t AddEntry(std::uint32_t fileKey, const std::string& path, const char* name,
                        std::uint32_t typeCode, Resource::IMapResourceNode* resource);
  std::int32_t FindEntry(const char* name, std::uint32_t typeCode) const;
  void ResetEntry(std::size_t index);

  std::size_t EntryCount() const { return entries_.size(); }
  Entry* EntryAt(std::size_t index) { return index < entries_.size() ? entries_[index].get() : nullptr; }
  const Entry* EntryAt(std::size_t index) const {
    return index < entries_.size() ? entries_[index].get() : nullptr;
  }
  bool AllEntriesHaveNodes() const;
  // An effect's entries before they are bound (more than two entries): the
  // node of entry 1 takes the name of entry 2 and the node of entry 0 the
  // name of entry 1, so that the effect finds its parts by the names the
  // effect data uses. Entries without a node are skipped.
  void RenameEffectEntries();

  // The block's entry operations by index; an index without an entry
  // answers none, 0 or false and changes nothing.
  void SetEntryResource(std::size_t index, Resource::IMapResourceNode* node) {
    if (Entry* entry = EntryAt(index)) entry->resource = node;
  }
  Resource::IMapResourceNode* GetEntryResource(std::size_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->resource : nullptr;
  }
  void SetEntryBuildHandle(std::size_t index, std::uint32_t handle) {
    if (Entry* entry = EntryAt(index)) entry->buildHandle = handle;
  }
  std::uint32_t GetEntryBuildHandle(std::size_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->buildHandle : 0;
  }
  std::uint32_t GetEntryFileKey(std::size_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->fileKey : 0;
  }
  const char* GetEntryPath(std::size_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->path.c_str() : nullptr;
  }
  const char* GetEntryName(std::size_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->name.data() : nullptr;
  }
  std::uint32_t GetEntryType(std::size_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr ? entry->typeCode : 0;
  }
  bool IsPending(std::size_t index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr && entry->pending;
  }
  void SetPending(std::size_t index) {
    if (Entry* entry = EntryAt(index)) entry->pending = true;
  }
  void ClearPending(std::size_t index) {
    if (Entry* entry = EntryAt(index)) entry->pending = false;
  }

  IMapBaseObject* GetBaseObject() const { return baseObject_; }
  TalmereLayoutBlock* GetBlock() const { return block_; }
  bool bound = false;
  bool complete = false;

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
  TalmereLayoutBlock* block_;
  IMapBaseObject* baseObject_;
};

}  // namespace Application::Scene::Actor::Map::Layout
