#include "src/UlkaVfx/Vek/EffectCreator.h"

#include "src/UlkaVfx/Vek/ILeafTableNode.h"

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

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
