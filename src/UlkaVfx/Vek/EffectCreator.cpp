#include "src/UlkaVfx/Vek/EffectCreator.h"

#include <cstring>

#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

void EffectCreator::Initialize(ILeafTableNode* node) {
  const bool instances = node != nullptr && node->IsLeafInstanceTable();
  leafinsNode_ = instances ? node : nullptr;
  leafNode_ = instances ? nullptr : node;
}

Common::ISceneObject::IEffect* EffectCreator::CreateEffect(std::int32_t itemId) {
  if (leafinsNode_ != nullptr) return leafinsNode_->CreateEffect(itemId, this);
  if (leafNode_ != nullptr) return leafNode_->CreateEffect(itemId, this);
  return nullptr;
}

bool EffectCreator::CollectLeafTableIds(std::int32_t itemId, std::uint8_t (*ids)[16], std::int32_t capacity,
                                        std::int32_t* found) {
  if (leafinsNode_ == nullptr) return false;
  return leafinsNode_->CollectLeafTableIds(itemId, ids, capacity, found);
}

bool EffectCreator::QueryLeafValues(std::int32_t itemId, float (&box)[2][4], float& a, float& b) {
  if (leafinsNode_ != nullptr) return leafinsNode_->QueryLeafValues(itemId, box, a, b);
  if (leafNode_ != nullptr) return leafNode_->QueryLeafValues(itemId, box, a, b);
  return false;
}

void EffectCreator::AppendEffectsForIds(const std::int32_t* ids, std::int32_t count,
                                        std::vector<Common::ISceneObject::IEffect*>& out) {
  if (ids == nullptr) return;
  for (std::int32_t i = 0; i < count; ++i)
    if (Common::ISceneObject::IEffect* effect = CreateEffect(ids[i])) out.push_back(effect);
}

Common::ISceneObject::IEffect* EffectCreator::CreateEffectForInstanceItem(ILeafTableNode* provider,
                                                                          const std::uint8_t* item) {
  namespace Item = Vfx::Vek::ExResource::LeafinsItem;
  if (leafNode_ != nullptr || leafinsNode_ != nullptr || provider == nullptr || item == nullptr)
    return nullptr;
  std::uint8_t id[16];
  std::memcpy(id, item + Item::kLeafTableIdAt, sizeof(id));
  std::uint32_t leafItemId = 0;
  std::memcpy(&leafItemId, item + Item::kLeafItemIdAt, sizeof(leafItemId));
  ILeafTableNode* table = provider->FindLeafTableNode(id);
  return table != nullptr ? table->CreateEffect(static_cast<std::int32_t>(leafItemId), this) : nullptr;
}

void EffectCreator::CreateEffectsForInstanceItems(ILeafTableNode* provider, const std::uint8_t* items,
                                                  std::int32_t count,
                                                  std::vector<Common::ISceneObject::IEffect*>& out) {
  if (items == nullptr) return;
  for (std::int32_t i = 0; i < count; ++i)
    if (Common::ISceneObject::IEffect* effect = CreateEffectForInstanceItem(
            provider, items + static_cast<std::size_t>(i) * Vfx::Vek::ExResource::LeafinsItem::kSize))
      out.push_back(effect);
}

void EffectCreator::AppendEffectsForInstanceItems(ILeafTableNode* node, const std::uint8_t* items,
                                                  std::int32_t count,
                                                  std::vector<Common::ISceneObject::IEffect*>& out) {
  std::vector<Common::ISceneObject::IEffect*> made;
  CreateEffectsForInstanceItems(node, items, count, made);
  out.insert(out.end(), made.begin(), made.end());
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
