#pragma once

#include <cstdint>
#include <vector>

#include "src/Vfx/Vek/Leaf.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

class ILeafTableNode;

// How engine code outside the effects engine makes effects from loaded
// effect data: bound to one leaf table or leaf-instance table node, it makes
// effects by item id and is their resolver. The cut's, the layout system's
// and the tool link's leaves derive from it and answer the attachment query
// for their own scene.
class EffectCreator : public Vfx::Vek::Leaf {
 public:
  static constexpr std::int32_t kCreatedEffectCategory = 97;

  EffectCreator() = default;
  ~EffectCreator() override = default;
  EffectCreator(const EffectCreator&) = delete;
  EffectCreator& operator=(const EffectCreator&) = delete;

  std::uint32_t ResolveAttachment(const std::uint8_t*, std::int32_t) override { return 0; }
  std::int32_t GetEffectMemoryCategory() const override { return kCreatedEffectCategory; }
  bool ResolverQuery5() const override { return false; }
  virtual std::int32_t ResolverQuery6(std::intptr_t, std::intptr_t) { return 0; }
  virtual bool ResolverQuery7() const { return false; }
  virtual bool ResolverQuery8() const { return false; }

  // Binds the creator to a table node (the one slot its kind names; the
  // other is cleared). Null unbinds. The node must outlive the creator.
  void Initialize(ILeafTableNode* node);
  ILeafTableNode* GetLeafNode() const { return leafNode_; }
  ILeafTableNode* GetLeafinsNode() const { return leafinsNode_; }

  // The leaf-instance table first, then the leaf table; null when unbound.
  Common::ISceneObject::IEffect* CreateEffect(std::int32_t itemId);
  // Leaf-instance tables only; false otherwise.
  bool CollectLeafTableIds(std::int32_t itemId, std::uint8_t (*ids)[16], std::int32_t capacity,
                           std::int32_t* found);
  // The leaf-instance node's answer, else the leaf node's; false unbound.
  bool QueryLeafValues(std::int32_t itemId, float (&box)[2][4], float& a, float& b);
  // One effect per id that makes one, appended in order to `out`.
  void AppendEffectsForIds(const std::int32_t* ids, std::int32_t count,
                           std::vector<Common::ISceneObject::IEffect*>& out);

  // Effects of leaf-instance items given outside any table: each 80-byte
  // item (a leaf-instance table's item layout, this machine's order) names a
  // leaf table by id and one of its items. Only a creator bound to no table
  // makes them; the leaf table is found through `provider` (a table node
  // whose resources are searched). Null when none is made.
  Common::ISceneObject::IEffect* CreateEffectForInstanceItem(ILeafTableNode* provider,
                                                             const std::uint8_t* item);
  // One effect per item that makes one, appended in order to `out`.
  void CreateEffectsForInstanceItems(ILeafTableNode* provider, const std::uint8_t* items, std::int32_t count,
                                     std::vector<Common::ISceneObject::IEffect*>& out);
  // The same, the leaf tables found through `node`'s resources.
  void AppendEffectsForInstanceItems(ILeafTableNode* node, const std::uint8_t* items, std::int32_t count,
                                     std::vector<Common::ISceneObject::IEffect*>& out);

 private:
  ILeafTableNode* leafNode_ = nullptr;
  ILeafTableNode* leafinsNode_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
