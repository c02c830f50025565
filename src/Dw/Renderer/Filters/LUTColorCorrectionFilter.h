#pragma once

// Maps each colour channel through a 256-entry curve held in a small lookup
// texture and applies a radial vignette that darkens or brightens the edges.

#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class LUTColorCorrectionFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr int kEntries = 256;
  static constexpr std::uint32_t kTableBytes = kEntries * 3;

  LUTColorCorrectionFilter();
  ~LUTColorCorrectionFilter() override;
  LUTColorCorrectionFilter(const LUTColorCorrectionFilter&) = delete;
  LUTColorCorrectionFilter& operator=(const LUTColorCorrectionFilter&) = delete;

  void SetTargets(RenderTexture* destination, RenderTexture* source) {
    destination_ = destination;
    source_ = source;
  }
  // 256 RGB byte triples; entry i becomes (255, r, g, b) of triple i.
  void SetTable(const std::uint8_t (&triples)[kEntries][3]);
  void UploadTable();
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  std::uint32_t GetEntry(int i) const { return table_[i]; }
  bool IsTableDirty() const { return dirty_ != 0; }
  RenderInterface::BaseTexture* GetLookUpTexture() const { return texture_; }

  void SetVignetteOffset(float v) { vignetteOffset_ = v; }
  void SetVignettePower(float v) { vignettePower_ = v; }
  void SetVignetteStrength(float v) { vignetteStrength_ = v; }
  void SetVignetteMode(std::int32_t v) { vignetteMode_ = v; }
  // (offset, power, strength, mode as float): the program's s_vignettingValue.
  Math::Vector GetVignettingValue() const;

 private:
  std::uint32_t table_[kEntries];
  std::uint8_t dirty_ = 1;
  float vignetteOffset_ = 0.1f;
  float vignettePower_ = 1.5f;
  float vignetteStrength_ = 0.25f;
  std::int32_t vignetteMode_ = 0;
  RenderTexture* destination_ = nullptr;
  RenderTexture* source_ = nullptr;
  RenderInterface::BaseTexture* texture_ = nullptr;
  FilterPass::ProgramPair programs_;
  int aspectHandle_ = 0;
  int vignettingHandle_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
