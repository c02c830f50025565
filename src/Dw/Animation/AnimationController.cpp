#include "src/Dw/Animation/AnimationController.h"

#include <algorithm>
#include <new>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/PackedMotion.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr float kDirectWeight = 0.99f;
constexpr float kMotionRate = 30.0f;
}  // namespace

AnimationController::AnimationController(const std::vector<SceneGraph::IAttributeAccessor*>& joints,
                                         std::uint16_t jointLimit)
    : table_(joints, jointLimit) {
  int highest = 0;
  for (SceneGraph::IAttributeAccessor* j : joints)
    if (j != nullptr) highest = std::max(highest, j->GetUserValue());
  indexSpan_ = highest + 2;
}

AnimationController::~AnimationController() {
  for (MotionControlLayer* l : layers_) delete l;
  table_.DestroyMask();
}

MotionControlLayer* AnimationController::AddLayer() {
  auto* layer = new (std::nothrow) MotionControlLayer();
  if (layer != nullptr) layers_.push_back(layer);
  return layer;
}

void AnimationController::RemoveLayer(MotionControlLayer* layer) {
  auto it = std::find(layers_.begin(), layers_.end(), layer);
  if (it == layers_.end()) return;
  delete *it;
  layers_.erase(it);
}

void AnimationController::SetMotion(MotionControlLayer* layer, AnimationResourceNode* node) {
  if (node == nullptr || std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) return;
  if (layer->node_ != nullptr) return;
  layer->node_ = node;
  node->AddRef();
  layer->container_ = node->TakeContainer();
  MotionCurveContainer* c = layer->container_;
  if (c == nullptr) return;
  const PackedData* packed = c->GetPackedData();
  if (packed != nullptr && packed->block != nullptr && layer->channelMap_.empty())
    layer->channelMap_ = BuildChannelMap(packed->block, table_, *c);
  for (std::uint32_t m = 0; m < c->GetMotionCount(); ++m) {
    MotionComponent* component = MotionComponent::Create(*c, table_, m);
    layer->SetRange(0.0f, c->GetHeaderValue(), kMotionRate, kMotionRate);
    layer->AddComponent(component, c->GetHeaderFlag());
  }
  layer->fades_.resize(static_cast<std::size_t>(layer->GetComponentCount()));
  table_.CreateMask(layer->GetComponentCount());
}

void AnimationController::Apply(const MotionLayerStack& stack) {
  const std::vector<LayerEntry>& list = stack.IsBuilt() ? stack.Active() : stack.Sorted();
  if (list.empty()) return;
  blending_ = list.size() >= 2;
  if (list.size() == 1) {
    MotionControlLayer* l = list.front().layer;
    const int last = static_cast<int>(stack.CoverageCount()) - 1;
    for (int i = 0; i < last && !blending_; ++i)
      if (l->GetWeight(i) < kDirectWeight || !l->IsComponentEnable(i)) blending_ = true;
  }
  if (blending_) {
    table_.ResetMask();
    for (const LayerEntry& e : list) BlendLayer(e.layer);
  } else {
    for (const LayerEntry& e : list) ApplyLayerDirect(e.layer);
  }
}

void AnimationController::BlendLayer(MotionControlLayer* layer) {
  const float time = layer->GetTime().amount;
  const std::uint16_t* map = layer->GetChannelMap();
  for (int i = 0; i < layer->GetComponentCount(); ++i) {
    MotionComponent* c = layer->GetComponent(i);
    float w = layer->GetBaseWeight(i);
    if (layer->IsAdditive()) {
      if (c->enabled && w > 0.0f) c->ApplyAdditive(time, w, map);
    } else if (c->enabled && w > 0.0f) {
      if (table_.Flag(i)) w = 1.0f;
      c->ApplyBlended(time, w, map);
      table_.ClearFlag(i);
    }
    layer->SetFadeWeight(i, 1.0f);
  }
}

void AnimationController::ApplyLayerDirect(MotionControlLayer* layer) {
  const float time = layer->GetTime().amount;
  const std::uint16_t* map = layer->GetChannelMap();
  for (int i = 0; i < layer->GetComponentCount(); ++i) {
    MotionComponent* c = layer->GetComponent(i);
    if (layer->IsAdditive()) {
      const float w = layer->GetWeight(i);
      if (c->enabled && w > 0.0f) c->ApplyAdditive(time, w, map);
    } else if (c->enabled) {
      c->ApplyDirect(time, map);
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
