#include "src/Dw/Renderer/Core/RenderTexture.h"

#include <algorithm>

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/RenderScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
constexpr std::uint32_t kColourUsageBits = 0x8;
constexpr std::uint32_t kDepthUsageBits = 0x18;
constexpr std::uint32_t kRenderTargetUsage = 0x1;
constexpr std::uint32_t kDepthStencilUsage = 0x2;

RenderInterface::Surface* Level0(RenderInterface::BaseTexture* texture) {
  return texture != nullptr ? texture->GetLevel0Surface() : nullptr;
}
}  // namespace

RenderTexture::RenderTexture(const RenderTextureDescription& d)
    : count_(std::clamp(d.colourCount, 0, kMaximumColour)), owns_(1) {
  // The pass-through creation value has no place in this device's texture
  // creation; textures are made with one level.
  if (d.colourFormat != 0)
    for (std::int32_t i = 0; i < count_; ++i)
      colour_[i] = RenderInterface::BaseTexture::Create(
          d.width, d.height, 1, (d.usage & kColourUsageBits) | kRenderTargetUsage, d.colourFormat, d.pool);
  if (d.depthFormat != 0)
    depth_ = RenderInterface::BaseTexture::Create(
        d.width, d.height, 1, (d.usage & kDepthUsageBits) | kDepthStencilUsage, d.depthFormat, d.pool);
}

RenderTexture::RenderTexture(std::int32_t count, RenderInterface::BaseTexture* const* colour,
                             RenderInterface::BaseTexture* depth)
    : depth_(depth), count_(std::clamp(count, 0, kMaximumColour)) {
  for (std::int32_t i = 0; i < count_ && colour != nullptr; ++i) colour_[i] = colour[i];
}

RenderTexture::RenderTexture(RenderInterface::BaseTexture* colour, RenderInterface::BaseTexture* depth)
    : depth_(depth), count_(1) {
  colour_[0] = colour;
}

RenderTexture::~RenderTexture() {
  RenderInterface::RenderTargetSet& current = RenderInterface::RenderTargetSet::Current();
  for (std::int32_t i = 0; i < kMaximumColour; ++i)
    if (colour_[i] != nullptr && current.colour[i] == Level0(colour_[i])) current.colour[i] = nullptr;
  if (depth_ != nullptr && current.depth == Level0(depth_)) current.depth = nullptr;
  if (owns_ == 0) return;
  for (RenderInterface::BaseTexture*& t : colour_) {
    delete t;
    t = nullptr;
  }
  delete depth_;
  depth_ = nullptr;
}

std::uint32_t RenderTexture::GetWidth() const {
  if (colour_[0] != nullptr) return colour_[0]->GetWidth();
  return depth_ != nullptr ? depth_->GetWidth() : 0;
}

std::uint32_t RenderTexture::GetHeight() const {
  if (colour_[0] != nullptr) return colour_[0]->GetHeight();
  return depth_ != nullptr ? depth_->GetHeight() : 0;
}

void RenderTexture::Bind() {
  RenderInterface::RenderTargetSet& current = RenderInterface::RenderTargetSet::Current();
  for (std::int32_t i = 0; i < kMaximumColour; ++i)
    current.colour[i] = i < count_ ? Level0(colour_[i]) : nullptr;
  current.depth = Level0(depth_);
}

RenderInterface::BaseTexture* RenderTexture::GetColorTexture(std::int32_t index) const {
  if (index < 0 || index >= kMaximumColour) return nullptr;
  return colour_[index];
}

std::unique_ptr<RenderTexture> CreateRenderTexture(const RenderTextureDescription& description) {
  return std::unique_ptr<RenderTexture>(new (RenderTexture::kCategory) RenderTexture(description));
}

std::unique_ptr<RenderTexture> CreateRenderTexture(RenderInterface::BaseTexture* colour,
                                                   RenderInterface::BaseTexture* depth) {
  return std::unique_ptr<RenderTexture>(new (RenderTexture::kCategory) RenderTexture(colour, depth));
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
