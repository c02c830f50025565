#pragma once

// The post-effect holder that runs the renderer's filter chain for the
// framework's post-effect stage: it owns a ScreenFilterChain, keeps the
// stage's filter values, writes them into the filters before every run and
// wraps the stage's textures as render textures. InstallScreenFilterChainHolder makes the stage create it.

#include <cstdint>
#include <memory>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/ScreenFilterChain.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

class ScreenFilterChainHolder final : public IPostEffectHolder, public ::YORB::Ulka::Engine::Memory::Object {
 public:
  // The stage's colour scale while glare is on.
  static constexpr float kGlareLatitude = 0.75f;

  ScreenFilterChainHolder();
  ~ScreenFilterChainHolder() override;
  ScreenFilterChainHolder(const ScreenFilterChainHolder&) = delete;
  ScreenFilterChainHolder& operator=(const ScreenFilterChainHolder&) = delete;

  PostEffectValues& Values() override { return values_; }
  void SetInputs(Dw::RenderInterface::BaseTexture* const (&inputs)[kInputCount]) override;
  void SetWorkTexture(Dw::RenderInterface::BaseTexture* texture) override;
  void SetCameraRecord(CameraRecord* record) override { camera_ = record; }
  void SetDepthInput(Dw::RenderInterface::BaseTexture* depth) override;
  void PrepareView(IRendererDrawManager* drawManager, CameraRecord* record) override;
  Dw::RenderInterface::BaseTexture* RunChain(IRendererDrawManager* drawManager, const Math::Matrix& matrix,
                                             CameraRecord* record,
                                             Dw::RenderInterface::BaseTexture* source) override;
  void ResetScreenBlur() override { chain_.ResetScreenBlur(); }
  void UpdateAnimatedFilters(Common::FrameTicks elapsedTicks) override;
  void SetCellEdgeEnabled(bool on) override { chain_.SetCellEdge(on); }
  bool IsCellEdgeEnabled() override { return chain_.GetCellEdge() != nullptr; }
  FilterRuns GetFilterRuns() const override {
    return {chain_.GetAppliedCount(Dw::Renderer::ScreenFilterChain::kGlare),
            chain_.GetAppliedCount(Dw::Renderer::ScreenFilterChain::kDepthOfField)};
  }

  // Writes the stage's values into the chain's switches and filters.
  void ApplyValues();
  Dw::Renderer::ScreenFilterChain& GetChain() { return chain_; }
  Dw::Renderer::DrawContext& GetContext() { return *context_; }
  // The context the chain works in for this draw manager.
  Dw::Renderer::DrawContext& ContextOf(IRendererDrawManager* drawManager);

 private:
  // A non-owning render texture over a stage texture (re-made when it changes).
  struct Wrapped {
    Dw::RenderInterface::BaseTexture* texture = nullptr;
    std::unique_ptr<Dw::Renderer::RenderTexture> target;
    Dw::Renderer::RenderTexture* Get(Dw::RenderInterface::BaseTexture* t);
  };

  Dw::Renderer::ScreenFilterChain chain_;
  PostEffectValues values_;
  std::unique_ptr<Dw::Renderer::DrawContext> context_;
  CameraRecord* camera_ = nullptr;
  Wrapped inputs_[kInputCount];
  Wrapped history_;
  Wrapped source_;
  std::uint8_t tableUploaded_[PostEffectValues::LookUpTable::kEntries][3] = {};
  bool tableKnown_ = false;
};

// Makes the framework's post-effect stage use the renderer's chain.
void InstallScreenFilterChainHolder();

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
