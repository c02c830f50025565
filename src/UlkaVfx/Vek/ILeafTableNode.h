#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IEffectResolver;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// What an effect creator asks of the resource node it is bound to: a leaf
// table node ("leaf") or a leaf-instance table node ("vins"). The effect
// resource nodes implement it beside their resource-node base, so a caller
// that holds the node as a resource node reaches this face by cast.
class ILeafTableNode {
 public:
  // True for a leaf-instance table, false for a leaf table.
  virtual bool IsLeafInstanceTable() const = 0;
  // The effect of that item, converted to its engine face; null when it
  // cannot be made. The resolver is the one the effect will use.
  virtual Common::ISceneObject::IEffect* CreateEffect(std::int32_t itemId,
                                                      Vfx::IVfxObject::IEffectResolver* resolver) = 0;
  // The 16-byte ids of the leaf tables an item uses (leaf-instance tables
  // only); false when the item is unknown. `ids` receives `count` ids at most
  // and `found` how many there are.
  virtual bool CollectLeafTableIds(std::int32_t itemId, std::uint8_t (*ids)[16], std::int32_t capacity,
                                   std::int32_t* found) = 0;
  // The placement of an item's effect: its box under the leaf's matrix
  // parameters and the colour leaf's two values; false when the item has no
  // leaf (or neither control was found).
  virtual bool QueryLeafValues(std::int32_t /*itemId*/, float (&/*box*/)[2][4], float& /*a*/, float& /*b*/) {
    return false;
  }
  // The leaf table node of a 16-byte id as this node's resources find it;
  // null when none.
  virtual ILeafTableNode* FindLeafTableNode(const std::uint8_t (&/*id*/)[16]) { return nullptr; }

 protected:
  ~ILeafTableNode() = default;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
