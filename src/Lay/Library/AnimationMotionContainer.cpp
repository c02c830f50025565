#include "src/Lay/Library/AnimationMotionContainer.h"

#include <cstring>

#include "src/Dw/Animation/AnimationController.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/MotionControlLayer.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils {

AnimationMotionContainer::~AnimationMotionContainer() {
  for (std::size_t i = 0; i < motions_.size(); ++i) RemoveMotion(static_cast<std::int32_t>(i));
}

Dw::Animation::MotionControlLayer* AnimationMotionContainer::GetLayer(std::int32_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < motions_.size()
             ? motions_[static_cast<std::size_t>(index)].layer
             : nullptr;
}

std::int32_t AnimationMotionContainer::FindMotion(std::uint32_t typeCode, const char* name16) const {
  if (typeCode != Dw::Animation::kTypeAnimation || name16 == nullptr) return -1;
  for (std::size_t i = 0; i < motions_.size(); ++i)
    if (motions_[i].layer != nullptr && std::strncmp(motions_[i].name.data(), name16, 16) == 0)
      return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t AnimationMotionContainer::AddMotion(ResourceNode* resource) {
  if (resource == nullptr || !Dw::SceneGraph::IsKindOf(resource, Dw::Animation::AnimationResourceNode::kType))
    return -1;
  Dw::Animation::MotionControlLayer* layer = controller_.AddLayer();
  if (layer == nullptr) return -1;
  controller_.SetMotion(layer, static_cast<Dw::Animation::AnimationResourceNode*>(resource));
  layer->SetActive(true);
  Motion motion;
  if (const char* name = resource->GetName()) std::strncpy(motion.name.data(), name, 16);
  motion.layer = layer;
  motions_.push_back(motion);
  return static_cast<std::int32_t>(motions_.size() - 1);
}

void AnimationMotionContainer::SetLoop(std::int32_t index, std::uint32_t value) {
  if (Dw::Animation::MotionControlLayer* layer = GetLayer(index)) layer->SetLoop(value != 0);
}

void AnimationMotionContainer::SetSecondSetting(std::int32_t index, std::uint8_t value) {
  if (Dw::Animation::MotionControlLayer* layer = GetLayer(index)) layer->SetOptionFlag(value != 0);
}

void AnimationMotionContainer::SetPosition(std::int32_t index, float frames) {
  if (Dw::Animation::MotionControlLayer* layer = GetLayer(index))
    layer->SetTime(Dw::Animation::TimeValue{0, frames});
}

void AnimationMotionContainer::SetSpeed(std::int32_t index, float speed) {
  if (Dw::Animation::MotionControlLayer* layer = GetLayer(index)) layer->SetStep(speed);
}

bool AnimationMotionContainer::IsPlaying(std::int32_t index) const {
  const Dw::Animation::MotionControlLayer* layer = GetLayer(index);
  return layer != nullptr && layer->IsActive() && !layer->IsEnded();
}

void AnimationMotionContainer::Stop(std::int32_t index) {
  if (Dw::Animation::MotionControlLayer* layer = GetLayer(index)) layer->SetActive(false);
}

void AnimationMotionContainer::RemoveMotion(std::int32_t index) {
  Dw::Animation::MotionControlLayer* layer = GetLayer(index);
  if (layer == nullptr) return;
  controller_.RemoveLayer(layer);
  motions_[static_cast<std::size_t>(index)].layer = nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils
