#pragma once

#include <map>
#include <memory>
#include <vector>

#include "src/Vfx/Vek/ExResource/ExBaseResource.h"
#include "src/Vfx/Vek/ExResource/LeafinsGroup.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IEffectResolver;
}

namespace YORB::Ulka::Engine::Vfx::Vek {
class Effect;
namespace Data {
class BaseLeaf;
class Leaf;
class Leafins;
struct LeafDescription;
}  // namespace Data
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

class ExEffectResource;

// The control list of a leaf item record at `item` (12-byte entries: class
// path, control id, value); false when it lies outside the image or a class
// path is not a terminated text inside it.
bool ReadLeafDescription(const ResourceImage& image, std::uint32_t item, Data::LeafDescription& out);

// A leaf table ("leaf"): each top-level item names an effect resource and
// becomes a leaf over that effect's data. Builds run item by item under the
// manager's budget and go on at the item after the last one built.
class ExLeafResource : public ExBaseResource {
 public:
  enum Code : std::uint16_t {
    kMissingItem = 1,
    kMissingResource = 2,
    kEffectVersion = 3,
    kCreateEffect = 4,
    kVersion = 5,
    kBindFailed = 6,
    kMissingLeaf = 7,
    kNoLeafMemory = 8,
    kNoPool = 9,
  };

  // Over a copy of the bytes (the resource owns it), or over the image
  // behind its owner's link handle (the handle's value is the byte count;
  // the owner keeps the handle while the resource reads through it).
  static std::unique_ptr<ExLeafResource> Create(ExResourceManager& manager, IResourceProvider* provider,
                                                const void* bytes, std::size_t size);
  static std::unique_ptr<ExLeafResource> CreateFromHandle(ExResourceManager& manager,
                                                          IResourceProvider* provider,
                                                          IVfxObject::ILinkHandle* handle);
  ~ExLeafResource() override;

  bool ProcessStep(ExResourceManager* manager) override;
  void OnReferenceChanged(ExBaseResource& resource) override;
  // Every leaf (instance, group) is let go and the table built again now.
  void Rebuild() override;

  std::size_t GetItemCount() const { return items_.size(); }
  std::uint16_t GetResumeIndex() const { return resumeIndex_; }
  // The leaf of an item; null with `code` set when none (create: build it).
  Data::Leaf* FindOrCreateLeaf(std::uint32_t itemId, bool create, std::uint16_t* code);
  std::shared_ptr<Data::Leaf> GetLeafShared(std::uint32_t itemId) const;
  // Effects by item id and by position in item-id order; null (with the
  // result code set and reported) when none can be made.
  // The effect of an item; `resolver` (may be null) names its memory
  // category and the actors its leaf's actor ids stand for.
  virtual Effect* CreateEffect(std::uint32_t itemId, IVfxObject::IEffectResolver* resolver = nullptr);
  Effect* CreateEffectByIndex(std::int32_t position, IVfxObject::IEffectResolver* resolver = nullptr);
  // The placement of an item's leaf (leaf instance): box, a, b; false (code
  // set and reported) without one.
  virtual bool QueryLeafValues(std::uint32_t itemId, float (&box)[2][4], float& a, float& b);
  // Items with a leaf (leaf instance) built.
  virtual std::size_t GetBuiltCount() const;
  // Builds the leaves of the items that name the effect `id` (leaf-instance
  // table: the instances of the items that name the leaf table `id`, then
  // the groups those complete); failures set and report their codes.
  virtual void CreateLeavesFor(const ResourceId& id);

  // The usable bit of an item's leaf (leaf instance, group): false when the
  // id is not of the table's kinds or nothing was built for it.
  virtual bool SetItemUsable(std::uint32_t itemId, bool on);
  bool MakeItemUsable(std::uint32_t itemId) { return SetItemUsable(itemId, true); }
  bool MakeItemUnusable(std::uint32_t itemId) { return SetItemUsable(itemId, false); }
  // The actor ids of an item's leaf: how many, and entry `index` (its bytes
  // to `out`, its length answered; 0 and null past the end or without a
  // leaf). A group counts its members' ids in member order.
  virtual std::int32_t GetItemActorIdCount(std::uint32_t itemId);
  virtual std::int32_t GetItemActorId(std::uint32_t itemId, std::int32_t index, const std::uint8_t** out);
  // The built leaves (leaf instances) of the first `capacity` entries in
  // item-id order; answers how many were written.
  virtual std::size_t ListLeafData(const Data::BaseLeaf** out, std::size_t capacity) const;
  // The record of an item anywhere in the item tree (depth first: an item,
  // then its children, then the next item); 0 when none. Child arrays that
  // lie outside the image are passed over, and the walk visits no more
  // items than the image can hold, so arrays naming each other end it.
  std::uint32_t FindItemInTree(std::uint32_t itemId) const;

 protected:
  ExLeafResource(ExResourceManager& manager, IResourceProvider* provider, std::uint32_t tag);
  bool ReadRoot() override;
  void Unload() override;
  const ResultEntry* ResultTable(std::size_t& count) const override;
  const char* ReportName() const override { return "ExLeafResource"; }
  // Reads the root's version, id and items; false refuses the data.
  bool ReadLeafRoot(std::uint32_t itemSize, std::uint16_t refusedCode);
  bool ReadDescription(std::uint32_t item, Data::LeafDescription& out) const;
  // An item with ids and no control list gets the default root controls
  // (false when the context has none).
  bool CompleteDescription(Data::LeafDescription& description) const;
  virtual std::uint16_t BuildItem(std::uint32_t itemId);
  virtual bool CheckComplete() const;
  virtual std::size_t MapSize() const { return leafMap_.size(); }
  virtual std::uint32_t MapIdAt(std::size_t position) const;
  // Drops every leaf built on `effect`'s data; tells the referrers.
  void DropLeavesFor(ExBaseResource& effect);

  struct Item {
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
  };
  // The actor-id entry `index` of a leaf; see GetItemActorId.
  static std::int32_t ActorIdOf(const Data::BaseLeaf* leaf, std::int32_t index, const std::uint8_t** out);

  std::vector<Item> items_;
  std::map<std::uint32_t, std::uint32_t> itemMap_;  // item id -> item offset
  std::uint16_t resumeIndex_ = 0;
  std::uint16_t version_ = 0;

 private:
  struct LeafSlot {
    std::shared_ptr<Data::Effect> data;
    std::shared_ptr<Data::Leaf> leaf;  // null: the effect has no leaf
  };
  std::map<std::uint32_t, LeafSlot> leafMap_;
};

// A leaf-instance table ("vins"): each instance item names a leaf table and
// one of its items and becomes a leaf instance over that leaf.
class ExLeafinsResource final : public ExLeafResource {
 public:
  enum Code : std::uint16_t {
    kMissingItem = 1,
    kMissingResource = 2,
    kMissingLeafins = 3,
    kCreateEffect = 4,
    kIndexOver = 5,
    kUnconformable = 6,
    kVersion = 7,
    kBindFailed = 8,
    kGroupFailed = 9,
    kMissingGroupItem = 10,
    kGroupReference = 11,
    kMissingGroup = 12,
    kGroupEffect = 13,
    kNoLeafinsMemory = 14,
    kNoGroupMemory = 15,
  };

  // Over a copy of the bytes (the resource owns it), or over the image
  // behind its owner's link handle (the handle's value is the byte count;
  // the owner keeps the handle while the resource reads through it).
  static std::unique_ptr<ExLeafinsResource> Create(ExResourceManager& manager, IResourceProvider* provider,
                                                   const void* bytes, std::size_t size);
  static std::unique_ptr<ExLeafinsResource> CreateFromHandle(ExResourceManager& manager,
                                                             IResourceProvider* provider,
                                                             IVfxObject::ILinkHandle* handle);
  ~ExLeafinsResource() override;

  bool ProcessStep(ExResourceManager* manager) override;
  void OnReferenceChanged(ExBaseResource& resource) override;
  Data::Leafins* FindOrCreateLeafins(std::uint32_t itemId, bool create, std::uint16_t* code);
  // The group of a group item (version 8); null with `code` set when none
  // (create: make it once every member has its instance).
  Data::LeafinsGroup* FindOrCreateGroup(std::uint32_t groupId, bool create, std::uint16_t* code);
  std::size_t GetGroupCount() const { return groups_.size(); }
  std::size_t GetBuiltGroupCount() const { return groupMap_.size(); }
  // A group item cannot become one core effect (code 13); use
  // CreateGroupEffect.
  Effect* CreateEffect(std::uint32_t itemId, IVfxObject::IEffectResolver* resolver = nullptr) override;
  // The group's effect made by `make` (members' leaves, count) -> effect or
  // null: the engine's group effect. Null, with the code set and reported,
  // when the group is missing, not usable, or nothing was made.
  template <class Make>
  auto CreateGroupEffect(std::uint32_t groupId, Make&& make) -> decltype(make(nullptr, std::size_t{})) {
    const Data::LeafinsGroup* group = GroupForEffect(groupId);
    decltype(make(nullptr, std::size_t{})) effect = nullptr;
    if (group != nullptr && group->IsUsable()) effect = make(group->GetLeaves(), group->GetCount());
    GroupEffectMade(group, effect != nullptr);
    return effect;
  }
  bool QueryLeafValues(std::uint32_t itemId, float (&box)[2][4], float& a, float& b) override;
  // Appends the leaf table id of an instance item unless present; false for
  // an unknown item.
  bool CollectLeafTableIds(std::uint32_t itemId, std::vector<ResourceId>& ids) const;
  bool SetItemUsable(std::uint32_t itemId, bool on) override;
  std::int32_t GetItemActorIdCount(std::uint32_t itemId) override;
  std::int32_t GetItemActorId(std::uint32_t itemId, std::int32_t index, const std::uint8_t** out) override;
  std::size_t ListLeafData(const Data::BaseLeaf** out, std::size_t capacity) const override;
  std::size_t GetBuiltCount() const override;
  void CreateLeavesFor(const ResourceId& id) override;
  // Whether the item pass of an interrupted build is over (the resume index
  // then counts groups).
  bool IsInGroupPass() const { return groupPass_; }

 protected:
  bool ReadRoot() override;
  void Unload() override;
  const ResultEntry* ResultTable(std::size_t& count) const override;
  const char* ReportName() const override { return "ExLeafinsResource"; }
  std::uint16_t BuildItem(std::uint32_t itemId) override;
  bool CheckComplete() const override;
  std::size_t MapSize() const override { return insMap_.size(); }
  std::uint32_t MapIdAt(std::size_t position) const override;

 private:
  explicit ExLeafinsResource(ExResourceManager& manager, IResourceProvider* provider);
  struct GroupItem {
    std::uint32_t id = 0;
    std::vector<std::uint32_t> members;  // instance item ids
  };
  bool ReadGroups();
  Data::LeafinsGroup* CreateGroup(const GroupItem& item);
  const GroupItem* FindGroupItem(std::uint32_t groupId) const;
  // Destroys every group that holds `ins` (all groups for null).
  void DropGroupsOf(const Data::Leafins* ins);
  const Data::LeafinsGroup* GroupForEffect(std::uint32_t groupId);
  void GroupEffectMade(const Data::LeafinsGroup* group, bool made);
  bool HasGroups() const { return version_ >= 8 && !groups_.empty(); }

  struct InsSlot {
    std::shared_ptr<Data::Effect> data;
    std::shared_ptr<Data::Leafins> ins;
    ExBaseResource* table = nullptr;
  };
  std::map<std::uint32_t, InsSlot> insMap_;
  std::vector<GroupItem> groups_;
  std::map<std::uint32_t, std::unique_ptr<Data::LeafinsGroup>> groupMap_;
  bool groupPass_ = false;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
