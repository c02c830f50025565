#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/FrameworkModules.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Graphics/GraphicsSettings.h"
#include "src/Fw/Graphics/MayaGrid.h"
#include "src/Fw/Graphics/SwapManager.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
struct Display;
class DefaultShader;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::Renderer {
class RendererDefaultResources;
}

namespace YORB::Ulka::Engine::Memory::Alternative {
class SystemHeapSpace;
class ISpace;
}  // namespace YORB::Ulka::Engine::Memory::Alternative

namespace YORB::Ulka::Engine::Fw::Framework {
class InitialConfiguration;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

class RenderTargetPool;
class MultiScreenManager;
class CompositeManager;
class PostEffect;
class ShadowManager;
class PlaneFadeManager;
class CrossFadeManager;

// A size of the picture: width, height and aspect (height / width).
struct SurfaceSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  float aspect = 0.0f;

  // An aspect of 0 is taken from the sizes.
  static SurfaceSize Make(std::uint32_t width, std::uint32_t height, float aspect);
};

// Brings up the render interface for the engine and owns the framework's
// seven graphics sub-managers and the swap manager. The constructor creates
// the display (unless the render interface already has one, which it then
// uses and leaves alone) and sets the device to its default state, both
// through the process-wide RenderInterfaceOwner (shared by every graphics
// manager; the last one to go takes the device down), starts the
// swap manager and records the display, composition and multisample sizes;
// Initialize(world) creates the sub-managers in the order render-target pool,
// multi-screen, composite, post-effect, shadow, plane fade, cross fade.
// One instance (Instance()); scene thread only.
class GraphicsManager : public IGraphicsManager, public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.Framework";
  static constexpr float kStartFrameRate = 30.0f;
  static constexpr std::uint32_t kPerfEventColour = 0xFFFF0000;  // red

  // Without options the defaults of the start options are used.
  explicit GraphicsManager(const InitialConfiguration* options);
  ~GraphicsManager() override;
  GraphicsManager(const GraphicsManager&) = delete;
  GraphicsManager& operator=(const GraphicsManager&) = delete;

  static GraphicsManager* Instance();

  // IGraphicsManager.
  void Initialize(SceneObject::IWorld* world) override;
  void Finalize() override;
  void Terminate() override {}
  bool Draw() override;
  void EndDraw() override;
  std::int32_t GetScreenCount() override;
  bool IsDepthFilterActive() override;
  void SetScreenManager(void* effectsScreenManager) override;
  void GetScreenSizes(std::int32_t* first, std::int32_t* second) override;

  void UpdateFilters(Common::FrameTicks elapsedTicks);

  SceneObject::IWorld* GetWorld() const { return world_; }
  IRendererDrawManager* GetWorldDrawManager() const { return drawManager_; }
  // The effects engine's graphics services (null: none).
  void SetEffects(IEffectsGraphics* effects) { effects_ = effects; }
  IEffectsGraphics* GetEffects() const { return effects_; }

  const SurfaceSize& GetDisplaySize() const { return display_; }
  const SurfaceSize& GetCompositionSize() const { return composition_; }
  const SurfaceSize& GetMultisampleSize() const { return multisample_; }
  std::uint32_t GetAspectSolution() const { return aspectSolution_; }
  void SetAspectSolution(std::uint32_t value) { aspectSolution_ = value; }
  std::uint32_t GetMultiSample() const { return multiSample_; }
  void SetMultiSample(std::uint32_t value) { multiSample_ = value; }
  std::uint32_t GetShadowSize() const { return shadowSize_; }
  std::uint32_t GetSecondarySize() const { return secondarySize_; }
  float GetShadowScale() const { return shadowScale_; }
  std::uint8_t GetDrawManagerFlag() const { return drawManagerFlag_; }
  bool IsDrawSuppressed() const { return drawSuppressed_; }
  void SetDrawSuppressed(bool on) { drawSuppressed_ = on; }
  bool IsSmoothScaling() const { return smoothScaling_; }
  void SetSmoothScaling(bool on) { smoothScaling_ = on; }

  RenderTargetPool* GetRenderTargetPool() const { return pool_; }
  MultiScreenManager* GetMultiScreenManager() const { return multiScreen_; }
  CompositeManager* GetCompositeManager() const { return composite_; }
  PostEffect* GetPostEffect() const { return postEffect_; }
  ShadowManager* GetShadowManager() const { return shadow_; }
  PlaneFadeManager* GetPlaneFadeManager() const { return planeFade_; }
  CrossFadeManager* GetCrossFadeManager() const { return crossFade_; }
  MayaGrid& GetGrid() { return grid_; }
  SwapManager& GetSwapManager() { return swap_; }
  Dw::RenderInterface::Display* GetDisplay() const { return displayRecord_; }
  GraphicsSettings& GetSettings() { return settings_; }

 private:
  void SetUpRenderInterface(const InitialConfiguration& options);
  void TearDown();

  // The display of the shared render interface (null without one).
  Dw::RenderInterface::Display* displayRecord_ = nullptr;
  // This manager holds a reference to the process-wide render interface.
  bool holdsRenderInterface_ = false;
  GraphicsSettings settings_;
  SceneObject::IWorld* world_ = nullptr;
  IRendererDrawManager* drawManager_ = nullptr;
  IEffectsGraphics* effects_ = nullptr;
  SurfaceSize display_;
  SurfaceSize composition_;
  SurfaceSize multisample_;
  std::uint32_t aspectSolution_ = 0;
  std::uint32_t multiSample_ = 0;
  std::int32_t reserved_ = 0;
  float renderScale_ = 1.0f;
  bool drawSuppressed_ = false;
  bool smoothScaling_ = false;
  std::uint32_t shadowSize_ = 1024;
  std::uint32_t secondarySize_ = 512;
  float shadowScale_ = 1.0f;
  std::uint8_t drawManagerFlag_ = 0;
  MayaGrid grid_;
  RenderTargetPool* pool_ = nullptr;
  MultiScreenManager* multiScreen_ = nullptr;
  CompositeManager* composite_ = nullptr;
  PostEffect* postEffect_ = nullptr;
  ShadowManager* shadow_ = nullptr;
  PlaneFadeManager* planeFade_ = nullptr;
  CrossFadeManager* crossFade_ = nullptr;
  SwapManager swap_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
