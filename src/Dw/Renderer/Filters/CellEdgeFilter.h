#pragma once

// Cartoon outlines: compares every pixel's edge id (frame alpha) with the
// pixel to its right and the one below and paints the edge colour wherever
// they differ, copying the colour through elsewhere, into a display-size
// target of its own.

#include <cstdint>
#include <memory>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class CellEdgeFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr std::int32_t kDefaultEdgeColour[4] = {0, 0, 0, 192};

  CellEdgeFilter();
  ~CellEdgeFilter() override;
  CellEdgeFilter(const CellEdgeFilter&) = delete;
  CellEdgeFilter& operator=(const CellEdgeFilter&) = delete;

  void SetSource(RenderInterface::BaseTexture* texture) { source_ = texture; }
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  RenderTexture* GetTarget() const { return target_.get(); }
  const std::int32_t (&GetEdgeColour() const)[4] { return edgeColour_; }
  void SetEdgeColour(const std::int32_t (&colour)[4]);
  float GetEdgeWidth() const { return edgeWidth_; }
  void SetEdgeWidth(float value) { edgeWidth_ = value; }
  bool GetEdgeSwitch() const { return edgeSwitch_ != 0; }
  void SetEdgeSwitch(bool on) { edgeSwitch_ = on ? 1 : 0; }

 private:
  std::unique_ptr<RenderTexture> target_;
  RenderInterface::BaseTexture* source_ = nullptr;
  FilterPass::ProgramPair programs_;
  std::int32_t edgeColour_[4] = {0, 0, 0, 192};
  float edgeWidth_ = 1.0f;
  std::uint8_t edgeSwitch_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
