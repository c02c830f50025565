#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/IVfxObject/ILeaf.h"
#include "src/Vfx/Vek/Core/EffectData.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IEffectResolver;
}

namespace YORB::Ulka::Engine::Vfx::Vek {
class BaseUpdatableEffect;
class Context;
namespace Control {
class ControlNode;
}
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

// One control of a leaf's control list: a module by class path, the control
// id and the parameter value handed to the module (its meaning is the
// module's).
struct LeafControlDescription {
  std::string classPath;
  std::int16_t id = 0;
  std::intptr_t value = 0;
};

// What a leaf resource gives a leaf: its control list and the ids of the
// actors and targets the effect attaches to (an empty id stands for none).
// Id bytes are referred to, not copied: the description's id vectors must
// outlive the leaf.
struct LeafDescription {
  std::vector<LeafControlDescription> controls;
  std::vector<std::vector<std::uint8_t>> actorIds;
  std::vector<std::vector<std::uint8_t>> targetIds;
};

// The merged parameter records of one effective parameter list.
struct LeafParameterStorage {
  static constexpr std::uint32_t kLimit = 2048;
  alignas(16) std::uint8_t bytes[kLimit];
  std::uint32_t used = 0;
};

// The ids of an effect's actor or target slots.
class ObjectIdTable {
 public:
  static constexpr std::uint8_t kBorrowed = 1;
  static constexpr std::uint8_t kOwned = 2;
  static constexpr std::uint8_t kNone = 4;
  static constexpr std::int16_t kAddedTagBase = 0x4000;

  struct Entry {
    std::uint8_t flags = kNone;
    std::uint8_t length = 0;
    std::int16_t tag = 0;
    const std::uint8_t* bytes = nullptr;
    std::vector<std::uint8_t> owned;
  };

  std::int32_t GetCount() const { return static_cast<std::int32_t>(entries_.size()); }
  // The id bytes of entry i; null past the end or for an entry without id.
  const std::uint8_t* GetId(std::int32_t i) const;
  const Entry* GetEntry(std::int32_t i) const;
  // The first entry with an id of exactly that length and those bytes; -1.
  std::int32_t FindBytes(const std::uint8_t* bytes, std::size_t length) const;
  // The first entry whose first four id bytes are `id` (least significant
  // byte first); -1.
  std::int32_t FindId(std::uint32_t id) const;

  void Add(const std::vector<std::uint8_t>& id, std::int16_t tag);
  std::int32_t AddOwnedCopy(const Entry& source, std::int16_t tag);
  // The bytes borrowed ids point into moved by `delta` bytes: every borrowed
  // entry follows them; owned entries and entries without id stay.
  void Relocate(std::ptrdiff_t delta);
  std::vector<Entry>& Entries() { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// The effects core's leaf interface (the engine's, nothing added).
class ILeaf : public IVfxObject::ILeaf {};

// An effect definition bound to a context, with what an instance needs from
// outside: the control list of the root unit with its parameters, and the
// actor and target ids. Construction answers null and a reason instead of
// setting a flag.
class BaseLeaf : public ILeaf {
 public:
  ~BaseLeaf() override;
  BaseLeaf(const BaseLeaf&) = delete;
  BaseLeaf& operator=(const BaseLeaf&) = delete;

  bool IsUsableSelf() const { return (flags_ & kUsable) != 0; }
  bool IsUsable() const;
  void SetUsable(bool usable) { flags_ = usable ? (flags_ | kUsable) : (flags_ & ~kUsable); }
  Context& GetContext() const { return context_; }
  virtual Effect* GetDefinition() const = 0;
  BaseLeaf* GetParentLeaf() const { return parent_; }
  virtual const LeafRoot* GetLeafUnit() const { return leafUnit_; }
  // The source information effects of this leaf hand out: the definition's
  // life length in ticks (kLifeNever for an effect that never ends by life),
  // taken when the leaf is built and again by RefreshSourceValue (after the
  // definition changed).
  std::int32_t GetSourceInfo() const { return sourceValue_; }
  void RefreshSourceValue();
  // The description whose id bytes the leaf borrows was moved whole by
  // `delta` bytes (its owner copied it and lets the old copy go): the
  // borrowed ids of both tables follow it. The controls and parameters are
  // the leaf's own copies and stay.
  void Relocate(std::ptrdiff_t delta);
  std::int32_t GetMemorySize() const { return memoryUsed_ + 4; }

  const ObjectIdTable* GetActorIds() const { return actorIds_.get(); }
  const ObjectIdTable* GetTargetIds() const { return targetIds_.get(); }
  // The id headers by their table names (null without ids).
  const ObjectIdTable* GetActorIdHeader() const { return GetActorIds(); }
  const ObjectIdTable* GetTargetIdHeader() const { return GetTargetIds(); }
  std::int32_t GetActorIdCount() const { return actorIds_ ? actorIds_->GetCount() : 0; }
  std::int32_t GetTargetIdCount() const { return targetIds_ ? targetIds_->GetCount() : 0; }
  const std::uint8_t* GetActorId(std::int32_t i) const { return actorIds_ ? actorIds_->GetId(i) : nullptr; }
  const std::uint8_t* GetTargetId(std::int32_t i) const {
    return targetIds_ ? targetIds_->GetId(i) : nullptr;
  }
  std::int32_t FindActorIdBytes(const std::uint8_t* bytes, std::size_t length) const {
    return actorIds_ ? actorIds_->FindBytes(bytes, length) : -1;
  }
  std::int32_t FindTargetIdBytes(const std::uint8_t* bytes, std::size_t length) const {
    return targetIds_ ? targetIds_->FindBytes(bytes, length) : -1;
  }
  std::int32_t FindActorId(std::uint32_t id) const { return actorIds_ ? actorIds_->FindId(id) : -1; }
  std::int32_t FindTargetId(std::uint32_t id) const { return targetIds_ ? targetIds_->FindId(id) : -1; }
  // The slot of `source`'s actor `key` in this leaf's table, added when
  // missing (see the notes).
  std::int32_t ResolveActorId(const BaseLeaf& source, std::int32_t key, std::int32_t slot);
  std::int32_t ResolveTargetId(const BaseLeaf& source, std::int32_t key, std::int32_t slot);

  std::int32_t GetControlCount() const { return static_cast<std::int32_t>(controls_.size()); }
  const VekControl::ControlModuleDescriptor* GetControl(std::int32_t i) const { return controls_[i].module; }
  // The controls of the leaf's list, and the class path of control i (null
  // out of range).
  std::int32_t GetControlTotal() const { return GetControlCount(); }
  const char* GetControlPath(std::int32_t i) const;

  // The effective parameter list: the reserved controls first (-3, -1, -2),
  // then the others in list order. Built into the caller's vector. With
  // `merged`, an entry of a leaf with a parent leaf whose module merges
  // parameters and whose id the parent's effective list has takes the
  // merged record, written into `merged` (which must outlive the list's
  // use); without it every entry keeps its own value.
  void GetParameters(std::vector<LeafParameter>& out, LeafParameterStorage* merged = nullptr) const;
  // The definition's box under the leaf's matrix parameters, and the colour
  // leaf's two bounds values (a, b start at 0, the query answers -1.0 when
  // the module does not); true when either control was found.
  bool GetPlacement(float (&box)[2][4], float& a, float& b) const;
  // `GetPlacement` of a usable leaf (a leaf instance's only when its
  // definition has units); false, with nothing written, otherwise.
  virtual bool PlacementIfUsable(float (&box)[2][4], float& a, float& b) const;
  // An effect of this leaf through its context's effect factory: a full
  // effect when the definition has units, else an unconformable one; null
  // when the leaf (or a parent leaf) is not usable or the context has no
  // factory.
  BaseUpdatableEffect* CreateEffect(Control::ControlNode* creator,
                                    IVfxObject::IEffectResolver* resolver) const;

 protected:
  static constexpr std::uint32_t kUsable = 0x1;
  BaseLeaf(Context& context, BaseLeaf* parent);
  bool Init(const LeafDescription* description, std::string* error);
  bool BuildLeafUnit(Effect& definition, std::string* error);
  // The id table of a list of ids, entry i tagged i (null for no ids); its
  // size counts in the leaf's memory.
  std::unique_ptr<ObjectIdTable> CreateObjectIdInfoHeader_(const std::vector<std::vector<std::uint8_t>>& ids);
  bool SameControls(const BaseLeaf& other) const;

  std::uint32_t flags_ = kUsable;
  Context& context_;
  BaseLeaf* parent_;
  std::int32_t memoryUsed_ = 0;
  std::vector<LeafParameter> controls_;
  std::unique_ptr<ObjectIdTable> actorIds_;
  std::unique_ptr<ObjectIdTable> targetIds_;
  LeafRoot* leafUnit_ = nullptr;
  Effect* leafUnitOwner_ = nullptr;
  std::int32_t sourceValue_ = 0;

 private:
  std::int32_t Resolve(std::unique_ptr<ObjectIdTable>& table, const ObjectIdTable* source, std::int32_t key,
                       std::int32_t slot);
};

class Leaf : public BaseLeaf {
 public:
  // Without a description: the three default leaf controls.
  static std::unique_ptr<Leaf> Create(Context& context, Effect& definition,
                                      const LeafDescription* description, std::string* error);
  Effect* GetDefinition() const override { return definition_; }

 private:
  Leaf(Context& context, Effect& definition) : BaseLeaf(context, nullptr), definition_(&definition) {}
  Effect* definition_;
};

// A leaf instance: its own parameters and ids over its parent's definition;
// it shares the parent's leaf unit when its control list is the parent's.
class Leafins : public BaseLeaf {
 public:
  static std::unique_ptr<Leafins> Create(BaseLeaf& parent, const LeafDescription& description,
                                         std::string* error);
  Effect* GetDefinition() const override { return parent_->GetDefinition(); }
  const LeafRoot* GetLeafUnit() const override {
    return leafUnit_ != nullptr ? leafUnit_ : parent_->GetLeafUnit();
  }
  bool PlacementIfUsable(float (&box)[2][4], float& a, float& b) const override;

 private:
  explicit Leafins(BaseLeaf& parent) : BaseLeaf(parent.GetContext(), &parent) {}
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data
