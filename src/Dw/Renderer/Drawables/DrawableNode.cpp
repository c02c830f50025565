#include "src/Dw/Renderer/Drawables/DrawableNode.h"

#include <algorithm>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
std::uint32_t g_nextNodeSerial = 0;
constexpr std::int32_t kSignBit7 = 0x40;
}  // namespace

const SceneGraph::NodeType DrawableNode::kType{&CullingObject::kType};

std::vector<DrawableNode*>& DrawableNode::Registry() {
  static std::vector<DrawableNode*> registry;
  return registry;
}

DrawableNode::DrawableNode() : depthTag_(this), serialNumber_(g_nextNodeSerial++) {
  SetBounds(Math::Vector{0, 0, 0, 0}, Math::Vector{0, 0, 0, 0});
  SetCullFlags(kDefaultCullFlags);
  Registry().push_back(this);
}

DrawableNode::~DrawableNode() {
  lifeMarker_ = kDestroyed;
  std::vector<DrawableNode*>& registry = Registry();
  auto it = std::find(registry.begin(), registry.end(), this);
  if (it != registry.end()) registry.erase(it);
}

void DrawableNode::SetLayerIndex(std::int32_t value) {
  layerWord_ = (layerWord_ & ~kLayerMask) | (static_cast<std::uint32_t>(value) & kLayerMask);
}

std::int32_t DrawableNode::GetLayerIndex() const {
  const std::int32_t v = static_cast<std::int32_t>(layerWord_ & kLayerMask);
  return (v & kSignBit7) != 0 ? v - 128 : v;
}

void DrawableNode::SetColorRgb(const Math::Vector& c) {
  colourA_.x = c.x;
  colourA_.y = c.y;
  colourA_.z = c.z;
}

void DrawableNode::SetColorBRgb(const Math::Vector& c) {
  colourB_.x = c.x;
  colourB_.y = c.y;
  colourB_.z = c.z;
}

void DrawableNode::SetCode(const char code[4]) {
  code_ = 0;
  for (int i = 0; i < 4; ++i)
    code_ |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[i])) << (8 * i);
}

void DrawableNode::StartFade(float target, std::uint32_t mode) {
  fadeChanged_ = fadeValue_ != fadeTarget_ ? 1 : 0;
  exportFlags_ &= static_cast<std::uint8_t>(~kFadeRunning);
  fadeTarget_ = target;
  layerWord_ = (layerWord_ & ~kFadeModeMask) | ((mode & 3u) << kFadeModeShift);
  fadeValue_ = 0.0f;
}

void DrawableNode::AddTagOwner(ITagOwner* owner) {
  if (owner == nullptr) return;
  owner->receiver = this;
  owner->nextOwner = nullptr;
  if (firstTagOwner_ == nullptr) {
    firstTagOwner_ = owner;
    return;
  }
  ITagOwner* last = firstTagOwner_;
  while (last->nextOwner != nullptr) last = last->nextOwner;
  last->nextOwner = owner;
}

void DrawableNode::SubmitDrawTags(DrawTagCollector& collector) {
  for (ITagOwner* owner = firstTagOwner_; owner != nullptr; owner = owner->nextOwner) {
    if (DrawTag* tag = owner->GetReceiverDrawTag()) collector.Add(tag);
    if (DrawTag* tag = owner->GetCasterDrawTag()) collector.Add(tag);
  }
}

void DrawableNode::DrawBounds() {
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const Math::AABB box = GetWorldBox();
  Math::Matrix identity;
  identity.SetIdentity();
  RenderInterface::GRC::DrawBoxMinMax(box.min, box.max, identity, kWhite, 0);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
