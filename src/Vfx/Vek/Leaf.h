#pragma once

#include <cstdint>
#include <vector>

#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/IVfxObject/IEffectResolver.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}

namespace YORB::Ulka::Engine::Vfx::Vek {

// The engine-wide effect interface the tables hand out.
using HostEffect = ::YORB::Ulka::Engine::Common::ISceneObject::IEffect;

// A table a leaf makes effects from: the leaf table or the leaf-instance
// table of a loaded effect resource. Item ids are the table's own.
class ILeafEffectTable {
 public:
  virtual ~ILeafEffectTable() = default;
  virtual HostEffect* CreateEffect(std::int32_t itemId, IVfxObject::IEffectResolver* resolver) = 0;
  // The leaf-table ids an item of a leaf-instance table refers to; false
  // for a leaf table.
  virtual bool CollectLeafTableIds(std::int32_t /*itemId*/, std::vector<std::int32_t>& /*ids*/) {
    return false;
  }
};

// Base of the objects through which the host asks for effects; it is the
// resolver of the effects made from it. Its answers are the neutral ones:
// nothing to attach to, and the queries' defaults. The memory category of
// the effects it makes is the derived class's. It holds at most one leaf
// table and one leaf-instance table (the derived creator binds them; both
// must outlive the leaf).
class Leaf : public Common::Object, public IVfxObject::IEffectResolver {
 public:
  static constexpr std::int32_t kDefaultQuery4 = 128;

  ~Leaf() override = default;

  std::uint32_t ResolveAttachment(const std::uint8_t*, std::int32_t) override { return 0; }
  void* ResolverQuery3() const override { return nullptr; }
  std::int32_t ResolverQuery4() const override { return kDefaultQuery4; }
  bool ResolverQuery5() const override { return true; }

  ILeafEffectTable* GetLeafTable() const { return leafTable_; }
  ILeafEffectTable* GetLeafinsTable() const { return leafinsTable_; }

  // Through the leaf-instance table when there is one, else the leaf table,
  // with this leaf as the resolver; null without a table.
  HostEffect* CreateEffectFromTables(std::int32_t itemId) {
    if (leafinsTable_ != nullptr) return leafinsTable_->CreateEffect(itemId, this);
    if (leafTable_ != nullptr) return leafTable_->CreateEffect(itemId, this);
    return nullptr;
  }
  bool CollectLeafTableIds(std::int32_t itemId, std::vector<std::int32_t>& ids) {
    return leafinsTable_ != nullptr && leafinsTable_->CollectLeafTableIds(itemId, ids);
  }
  // One effect per id, in order; ids that make no effect add nothing.
  void CreateEffectsForIds(const std::int32_t* ids, std::int32_t count, std::vector<HostEffect*>& out) {
    for (std::int32_t i = 0; i < count; ++i)
      if (HostEffect* effect = CreateEffectFromTables(ids[i])) out.push_back(effect);
  }

 protected:
  Leaf() = default;
  void SetLeafTable(ILeafEffectTable* table) { leafTable_ = table; }
  void SetLeafinsTable(ILeafEffectTable* table) { leafinsTable_ = table; }

 private:
  ILeafEffectTable* leafTable_ = nullptr;
  ILeafEffectTable* leafinsTable_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
