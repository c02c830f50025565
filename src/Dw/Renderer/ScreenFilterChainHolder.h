#pragma once

// The renderer's post-effect holder for the framework's post-effect stage:
// it owns a ScreenFilterChain, keeps the stage's filter values, writes them
// into the filters before every run and wraps the stage's textures as render
// textures. InstallScreenFilterChainHolder makes the stage create it.

#include <cstdint>
#include <memory>

#include "src/Dw/Renderer/DrawContext.h"
#include "src/Dw/Renderer/RenderTexture.h"
#include "src/Dw/Renderer/ScreenFilterChain.h"
#include "src/Fw/GraphicsSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace FwGraphics = ::YORB::Ulka::Engine::Fw::Framework::Graphics;

class ScreenFilterChainHolder final : public FwGraphics::IPostEffectHolder, public Memory::Object {
 public:
  // The stage's colour scale while glare is on.
  static constexpr float kGlareLatitude = 0.75f;

  ScreenFilterChainHolder();
  ~ScreenFilterChainHolder() override;
  ScreenFilterChainHolder(const ScreenFilterChainHolder&) = delete;
  ScreenFilterChainHolder& operator=(const ScreenFilterChainHolder&) = delete;

  FwGraphics::PostEffectValues& Values() override { return values_; }
  void SetInputs(RenderInterface::BaseTexture* const (&inputs)[kInputCount]) override;
  void SetWorkTexture(RenderInterface::BaseTexture* texture) override;
  void SetCameraRecord(FwGraphics::CameraRecord* record) override { camera_ = record; }
  void SetDepthInput(RenderInterface::BaseTexture* depth) override;
  void PrepareView(FwGraphics::IRendererDrawManager* drawManager, FwGraphics::CameraRecord* record) override;
  RenderInterface::BaseTexture* RunChain(FwGraphics::IRendererDrawManager* drawManager,
                                         const Math::Matrix& matrix, FwGraphics::CameraRecord* record,
                                         RenderInterface::BaseTexture* source) override;
  void ResetScreenBlur() override { chain_.ResetScreenBlur(); }
  void UpdateAnimatedFilters(std::int64_t* elapsedTicks) override;
  void SetCellEdgeEnabled(bool on) override { chain_.SetCellEdge(on); }
  bool IsCellEdgeEnabled() override { return chain_.GetCellEdge() != nullptr; }

  // Writes the stage's values into the chain's switches and filters.
  void ApplyValues();
  ScreenFilterChain& GetChain() { return chain_; }
  DrawContext& GetContext() { return *context_; }

 private:
  // A non-owning render texture over a stage texture (re-made when it changes).
  struct Wrapped {
    RenderInterface::BaseTexture* texture = nullptr;
    std::unique_ptr<RenderTexture> target;
    RenderTexture* Get(RenderInterface::BaseTexture* t);
  };

  ScreenFilterChain chain_;
  FwGraphics::PostEffectValues values_;
  std::unique_ptr<DrawContext> context_;
  FwGraphics::CameraRecord* camera_ = nullptr;
  Wrapped inputs_[kInputCount];
  Wrapped history_;
  Wrapped source_;
  std::uint8_t tableUploaded_[FwGraphics::PostEffectValues::LookUpTable::kEntries][3] = {};
  bool tableKnown_ = false;
};

// Makes the framework's post-effect stage use the renderer's chain.
void InstallScreenFilterChainHolder();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
