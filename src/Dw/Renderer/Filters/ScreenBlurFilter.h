#pragma once

// Motion trails: blends the previous frame's result, optionally shifted and
// scaled, over the current frame in place, then keeps the blended frame as
// the history for the next frame.

#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class ScreenBlurFilter : public DwMemoryObject, public IScreenFilter {
 public:
  ScreenBlurFilter();
  ~ScreenBlurFilter() override;
  ScreenBlurFilter(const ScreenBlurFilter&) = delete;
  ScreenBlurFilter& operator=(const ScreenBlurFilter&) = delete;

  void SetCurrent(RenderTexture* target) { current_ = target; }
  void SetHistory(RenderTexture* target) { history_ = target; }
  RenderTexture* GetHistory() const { return history_; }
  void ResetHistory() { historyValid_ = 0; }
  bool IsHistoryValid() const { return historyValid_ != 0; }
  // Always false: the result stays in the current target.
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  void SetQuadOffset(const Math::Vector& v) { quadOffset_ = v; }
  const Math::Vector& GetQuadOffset() const { return quadOffset_; }
  void SetColour(const Math::Vector& v) { colour_ = v; }
  const Math::Vector& GetColour() const { return colour_; }
  void SetQuadScale(float v) { quadScale_ = v; }
  float GetQuadScale() const { return quadScale_; }

  // The four XYZ|TEX1 vertices of the history quad for a w x h target.
  void BuildHistoryQuad(std::uint32_t width, std::uint32_t height, FilterPass::QuadVertex (&out)[4]) const;

 private:
  FilterPass::ProgramPair programs_;
  int colourHandle_ = 0;
  std::uint32_t historySampler_ = FilterPass::kAbsentSampler;
  RenderTexture* current_ = nullptr;
  RenderTexture* history_ = nullptr;
  std::uint8_t historyValid_ = 0;
  Math::Vector quadOffset_{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector colour_{1.0f, 1.0f, 1.0f, 0.5f};
  float quadScale_ = 1.0f;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
