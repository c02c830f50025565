#pragma once

// The world's draw manager as the framework sees it: the scene objects'
// face (node registration, layers and rules, view) and the frame's face
// (passes, camera record, shadow, latitude and light-environment settings)
// over the renderer's own DrawManager. The renderer cannot know the
// framework, so the translation lives here: the framework's records are kept
// in this object and copied into the draw manager's context before every
// pass, and the framework's textures are wrapped as renderer targets.

#include <cstdint>
#include <memory>

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawManager;
class RenderTexture;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Fw::Framework::Draw {

class WorldDrawManager final : public SceneObject::IDrawManager,
                               public Graphics::IRendererDrawManager,
                               public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";

  // Makes and owns the world's renderer draw manager. When it cannot be
  // made, every operation does nothing and GetRendererDrawManager is null.
  WorldDrawManager();
  // Borrows a draw manager that outlives this object.
  explicit WorldDrawManager(Dw::Renderer::DrawManager& borrowed);
  ~WorldDrawManager() override;
  WorldDrawManager(const WorldDrawManager&) = delete;
  WorldDrawManager& operator=(const WorldDrawManager&) = delete;

  // The adapter behind a world's draw manager, or null.
  static WorldDrawManager* From(SceneObject::IDrawManager* drawManager);

  // SceneObject::IDrawManager. A registered node must be a renderer
  // drawable (its class derives from both faces); others are refused.
  void RegisterNode(SceneObject::IModelNode* node) override;
  void UnregisterNode(SceneObject::IModelNode* node) override;
  std::uintptr_t GetDrawEnvironment() override;
  void SetLightSet(Dw::Renderer::LightSet* set) override;
  void UpdateSkinning() override;
  void SetView(const Math::Matrix& view) override;
  void ClearLayers() override;
  void AddRule(std::uint8_t depthBits, std::uint8_t opaqueBits, std::uint8_t priorityBits,
               std::uint8_t mode) override;
  void AddLayer(const char* name, std::uint8_t id) override;
  std::int32_t GetLayerCount() const override;
  void SetLayerSwitches(std::int32_t index, const LayerSwitches& switches) override;
  void SetLayerActive(std::int32_t index, bool active) override;
  std::int32_t FindLayer(const char* name) const override;
  std::int32_t CountActiveItems() const override;

  // Graphics::IRendererDrawManager.
  void SetActiveLayers(std::uint32_t bits) override;
  void SetPassFlag(std::uint32_t flag) override;
  void SetFrameTime(std::int64_t counter) override;
  Graphics::CameraRecord& GetCameraRecord() override { return camera_; }
  void ApplyLatitudeBlend(const Math::Vector& viewDirection) override;
  void BuildCullingView() override;
  void Draw() override;
  void DrawShadowPass() override;
  void SetRenderTarget(Dw::RenderInterface::BaseTexture* texture) override;
  void DrawDepthPass() override;
  void EndPass() override;
  void UpdateModelClip() override;
  void Update(Common::FrameTicks elapsedTicks) override;
  std::int32_t GetItemCount() override;
  std::int32_t GetStatistic() override;
  // The end of the frame's drawing (per-frame light marks and bindings).
  void EndFrame() override;
  void SetSceneCopyHook(Graphics::ISceneCopyHook* hook) override;
  void SetSceneCopyInputs(Dw::RenderInterface::BaseTexture* colour,
                          Dw::RenderInterface::BaseTexture* depth) override;
  void SetBindBytes(std::uint8_t sceneTree, std::uint8_t splitDepth) override;
  void SetBrightness(float value) override;
  float GetBrightness() override;
  Graphics::ShadowSettings& GetShadowSettings() override { return shadow_; }
  void SetShadowMaps(Dw::RenderInterface::BaseTexture* first,
                     Dw::RenderInterface::BaseTexture* second) override;
  void SetSecondaryShadowTextures(Dw::RenderInterface::BaseTexture* first,
                                  Dw::RenderInterface::BaseTexture* second,
                                  Dw::RenderInterface::BaseTexture* third) override;
  void SetLatitudeRange(float minimum, float maximum) override;
  Graphics::LatitudeRecord& GetLatitudeRecord() override { return latitude_; }
  Graphics::LightEnvParameter& GetLightEnvParameter() override { return lightEnv_; }
  Dw::Renderer::DrawManager* GetRendererDrawManager() override { return drawManager_; }

  // Projection shadows instead of shadow maps while shadows are active.
  void SetProjectionShadows(bool on) { projectionShadows_ = on; }

 private:
  // A non-owning renderer target over a framework texture, made again when
  // the texture changes; depth formats become the target's depth.
  struct Wrapped {
    Dw::RenderInterface::BaseTexture* texture = nullptr;
    std::unique_ptr<Dw::Renderer::RenderTexture> target;
    Dw::Renderer::RenderTexture* Get(Dw::RenderInterface::BaseTexture* t);
  };
  static constexpr int kShadowMapSlots = 2;
  static constexpr int kSecondarySlots = 3;

  // The shadow record starts from the draw context's own values.
  void TakeContextDefaults();
  // The camera record and the shadow and light-environment records into
  // the draw context.
  void CopyIntoContext();
  static void CopySceneHook(void* user, bool colour, bool depth, bool auxiliary);
  static void CopySceneColourHook(void* user);

  Dw::Renderer::DrawManager* drawManager_ = nullptr;
  bool owns_ = false;
  bool projectionShadows_ = false;
  bool saidForeignNode_ = false;
  Graphics::CameraRecord camera_{};
  Graphics::ShadowSettings shadow_{};
  Graphics::LatitudeRecord latitude_{};
  Graphics::LightEnvParameter lightEnv_{};
  Graphics::ISceneCopyHook* hook_ = nullptr;
  Wrapped depthTarget_;
  Wrapped shadowMaps_[kShadowMapSlots];
  Wrapped secondary_[kSecondarySlots];
  Wrapped colourCopy_;
  Wrapped depthCopy_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Draw
