#pragma once

// Off-screen targets of the renderer's passes. Binding only records the
// surfaces in the render interface's current-target set; the device sees
// them at the next scene begin.

#include <cstdint>
#include <memory>

#include "src/Dw/Renderer/Core/IRenderTarget.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

// The arguments of the owning form, in order.
struct RenderTextureDescription {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t colourFormat;  // 0: no colour textures
  std::uint32_t depthFormat;   // 0: no depth texture
  std::int32_t colourCount;    // 0..4
  std::uint32_t pool;
  std::uint32_t usage;  // bit 8 and 0x10 pass through to texture creation
  std::uint32_t last;   // passed through to texture creation
};

class RenderTexture : public IRenderTarget {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  static constexpr std::int32_t kMaximumColour = 4;

  // Owning: creates the textures of the description.
  explicit RenderTexture(const RenderTextureDescription& description);
  // Wrapping: the first count entries of colour, and depth (may be null).
  RenderTexture(std::int32_t count, RenderInterface::BaseTexture* const* colour,
                RenderInterface::BaseTexture* depth);
  RenderTexture(RenderInterface::BaseTexture* colour, RenderInterface::BaseTexture* depth);
  ~RenderTexture() override;
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  std::uint32_t GetWidth() const override;
  std::uint32_t GetHeight() const override;
  void Bind() override;
  // Null for an index outside 0..3.
  RenderInterface::BaseTexture* GetColorTexture(std::int32_t index) const override;
  RenderInterface::BaseTexture* GetDepthTexture() const override { return depth_; }
  std::int32_t GetColorCount() const { return count_; }
  bool OwnsTextures() const { return owns_ != 0; }

 private:
  RenderInterface::BaseTexture* colour_[kMaximumColour] = {};
  RenderInterface::BaseTexture* depth_ = nullptr;
  std::int32_t count_ = 0;
  std::uint8_t owns_ = 0;
};

// Owning holders; empty when the allocation fails.
std::unique_ptr<RenderTexture> CreateRenderTexture(const RenderTextureDescription& description);
std::unique_ptr<RenderTexture> CreateRenderTexture(RenderInterface::BaseTexture* colour,
                                                   RenderInterface::BaseTexture* depth);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
