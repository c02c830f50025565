#pragma once

// Stand-ins for the renderer's draw manager, the world and the effects
// engine, for the graphics-manager tests only, and a fixture that brings up
// the render interface over the recording device with a graphics manager.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/RenderInterfaceFixture.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/DrawLayerManager.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/SceneObject/CameraContainer.h"
#include "src/Memory/MemoryStartUp.h"
#include "tests/src/Fw/SceneObject/SceneObjectDoubles.h"

namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest {

using Options = YORB::Ulka::Engine::Fw::Framework::InitialConfiguration;

// The world's draw manager: the scene objects' face and the frame's face;
// it records what the framework asks of it.
class RendererDrawManagerDouble
    : public YORB::Ulka::Engine::Fw::SceneObject::SceneObjectTest::DrawManagerDouble,
      public YORB::Ulka::Engine::Fw::Framework::Graphics::IRendererDrawManager {
 public:
  void SetActiveLayers(std::uint32_t bits) override {
    activeLayers = bits;
    log.push_back("layers " + std::to_string(bits));
  }
  void SetPassFlag(std::uint32_t flag) override { passFlag = flag; }
  void SetFrameTime(std::int64_t counter) override { frameTime = counter; }
  YORB::Ulka::Engine::Fw::Framework::Graphics::CameraRecord& GetCameraRecord() override { return camera; }
  void ApplyLatitudeBlend(const Math::Vector& direction) override {
    viewDirections.push_back(direction);
    log.push_back("latitude");
  }
  void BuildCullingView() override { log.push_back("culling view"); }
  void Draw() override { log.push_back("draw"); }
  void DrawShadowPass() override { log.push_back("shadow pass"); }
  void SetRenderTarget(Dw::RenderInterface::BaseTexture* texture) override { depthTarget = texture; }
  void DrawDepthPass() override {
    log.push_back("depth pass");
    biasDuringDepthPass = shadow.bias;
  }
  void EndPass() override { log.push_back("end pass"); }
  void UpdateModelClip() override { log.push_back("model clip"); }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    updates.push_back(elapsed.GetTicks());
  }
  std::int32_t GetItemCount() override { return 3; }
  std::int32_t GetStatistic() override { return 5; }
  void SetSceneCopyHook(YORB::Ulka::Engine::Fw::Framework::Graphics::ISceneCopyHook* h) override { hook = h; }
  void SetSceneCopyInputs(Dw::RenderInterface::BaseTexture* colour,
                          Dw::RenderInterface::BaseTexture* depth) override {
    colourInput = colour;
    depthInput = depth;
  }
  void SetBindBytes(std::uint8_t first, std::uint8_t second) override {
    bindBytes[0] = first;
    bindBytes[1] = second;
  }
  void SetBrightness(float value) override { brightness = value; }
  float GetBrightness() override { return brightness; }
  YORB::Ulka::Engine::Fw::Framework::Graphics::ShadowSettings& GetShadowSettings() override { return shadow; }
  void SetShadowMaps(Dw::RenderInterface::BaseTexture* first,
                     Dw::RenderInterface::BaseTexture* second) override {
    shadowMaps[0] = first;
    shadowMaps[1] = second;
  }
  void SetSecondaryShadowTextures(Dw::RenderInterface::BaseTexture* a, Dw::RenderInterface::BaseTexture* b,
                                  Dw::RenderInterface::BaseTexture* c) override {
    secondary[0] = a;
    secondary[1] = b;
    secondary[2] = c;
  }
  void SetLatitudeRange(float minimum, float maximum) override {
    latitudeMinimum = minimum;
    latitudeMaximum = maximum;
  }
  YORB::Ulka::Engine::Fw::Framework::Graphics::LatitudeRecord& GetLatitudeRecord() override {
    return latitude;
  }
  YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter& GetLightEnvParameter() override {
    return lightEnv;
  }

  std::vector<std::string> log;
  std::uint32_t activeLayers = 0;
  std::uint32_t passFlag = 99;
  std::int64_t frameTime = -1;
  YORB::Ulka::Engine::Fw::Framework::Graphics::CameraRecord camera{};
  std::vector<Math::Vector> viewDirections;
  Dw::RenderInterface::BaseTexture* depthTarget = nullptr;
  float biasDuringDepthPass = -1.0f;
  std::vector<std::int64_t> updates;
  YORB::Ulka::Engine::Fw::Framework::Graphics::ISceneCopyHook* hook = nullptr;
  Dw::RenderInterface::BaseTexture* colourInput = nullptr;
  Dw::RenderInterface::BaseTexture* depthInput = nullptr;
  std::uint8_t bindBytes[2] = {9, 9};
  float brightness = -1.0f;
  YORB::Ulka::Engine::Fw::Framework::Graphics::ShadowSettings shadow;
  Dw::RenderInterface::BaseTexture* shadowMaps[2] = {};
  Dw::RenderInterface::BaseTexture* secondary[3] = {};
  float latitudeMinimum = -1.0f;
  float latitudeMaximum = -1.0f;
  YORB::Ulka::Engine::Fw::Framework::Graphics::LatitudeRecord latitude;
  YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter lightEnv;
};

// A world with a real camera container, the draw manager above and an
// optional draw layer manager.
class WorldDouble : public YORB::Ulka::Engine::Fw::SceneObject::IWorld {
 public:
  YORB::Ulka::Engine::Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override {
    return nullptr;
  }
  YORB::Ulka::Engine::Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return &cameras; }
  YORB::Ulka::Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return nullptr;
  }
  YORB::Ulka::Engine::Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  YORB::Ulka::Engine::Fw::SceneObject::IDrawManager* GetDrawManager() override { return &drawManager; }
  YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override {
    return layers;
  }
  YORB::Ulka::Engine::Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override {
    return nullptr;
  }

  YORB::Ulka::Engine::Fw::SceneObject::CameraContainer cameras;
  RendererDrawManagerDouble drawManager;
  YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::IDrawLayerManager* layers = nullptr;
};

// Answers the draw layer manager's question with a fixed answer per view mask.
class LayersDouble : public YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::IDrawLayerManager {
 public:
  void Initialize(const YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerTable*,
                  YORB::Ulka::Engine::Fw::SceneObject::IDrawManager*) override {}
  bool Update(std::uint32_t viewMask, std::uint32_t* bits) override {
    asked.push_back(viewMask);
    if ((viewMask & answeredMasks) == 0) return false;
    *bits = viewMask * 0x100;
    return true;
  }
  std::uintptr_t GetTableWord() const override { return 0; }
  std::int32_t FindLayer(const char*) const override { return -1; }
  const YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerRecord* GetLayerRecord(
      std::int32_t) const override {
    return nullptr;
  }
  std::int32_t GetLayerCount() const override { return 0; }
  const YORB::Ulka::Engine::Fw::SceneObject::DrawLayer::DrawLayerRule* GetLayerRule(
      std::int32_t) const override {
    return nullptr;
  }
  std::int32_t GetActiveItemCount() const override { return 7; }
  void SetGroupEnabled(std::int32_t, std::int32_t) override {}
  bool IsGroupEnabled(std::int32_t) const override { return true; }

  std::uint32_t answeredMasks = 0;
  std::vector<std::uint32_t> asked;
};

class ScreenManagerDouble : public YORB::Ulka::Engine::Fw::Framework::Graphics::IEffectsScreenManager {
 public:
  class Screen : public YORB::Ulka::Engine::Fw::Framework::Graphics::IEffectsScreen {
   public:
    explicit Screen(std::vector<std::string>* log) : log_(log) {}
    void RefreshCamera() override { log_->push_back("camera"); }

   private:
    std::vector<std::string>* log_;
  };
  void OnScreenAdded(std::int32_t index) override { events.push_back("+" + std::to_string(index)); }
  void OnScreenRemoved(std::int32_t index) override { events.push_back("-" + std::to_string(index)); }
  YORB::Ulka::Engine::Fw::Framework::Graphics::IEffectsScreen* FindScreen(std::int32_t key) override {
    events.push_back("find " + std::to_string(key));
    return key == 0 && hasScreen ? &screen : nullptr;
  }
  void SelectScreen(std::int32_t key, bool on) override {
    events.push_back("select " + std::to_string(key) + (on ? " on" : " off"));
  }
  std::vector<std::string> events;
  bool hasScreen = true;
  Screen screen{&events};
};

class EffectsDouble : public YORB::Ulka::Engine::Fw::Framework::Graphics::IEffectsGraphics {
 public:
  YORB::Ulka::Engine::Fw::Framework::Graphics::IEffectsScreenManager* GetScreenManager() override {
    return &screens;
  }
  std::int32_t GetColourReadingCount() override { return colourReaders; }
  std::int32_t GetDepthReadingCount() override { return depthReaders; }
  void SetTextureSlot(std::int32_t slot, Dw::RenderInterface::BaseTexture* texture) override {
    if (slot >= 0 && slot < 32) slots[slot] = texture;
    ++slotWrites;
  }
  bool IsPostEffectPassActive() override { return false; }
  void ComposePostEffect(Dw::RenderInterface::BaseTexture*, Dw::RenderInterface::BaseTexture*,
                         Dw::RenderInterface::BaseTexture*) override {}

  ScreenManagerDouble screens;
  std::int32_t colourReaders = 0;
  std::int32_t depthReaders = 0;
  Dw::RenderInterface::BaseTexture* slots[32] = {};
  int slotWrites = 0;
};

// The render interface for a window of the given client size, a task
// manager for the managers' tasks and start options the test may change
// before StartGraphics.
class GraphicsFixture : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    Dw::RenderInterface::RenderInterfaceFixture::SetUp();
    tasks_ = std::make_unique<YORB::Ulka::Engine::Common::TaskManager>(
        YORB::Ulka::Engine::Common::TaskManager::kDefaultPriorityCount,
        YORB::Ulka::Engine::Memory::GetDefaultSpace(), YORB::Ulka::Engine::Memory::GetDebugSpace());
    options_ = YORB::Ulka::Engine::Fw::Framework::GetInitialConfiguration();
    saved_ = Saved{options_->aspectSolution, options_->multiSample};
  }

  void TearDown() override {
    graphics_.reset();
    tasks_.reset();
    options_->aspectSolution = saved_.aspectSolution;
    options_->multiSample = saved_.multiSample;
    Dw::RenderInterface::RenderInterfaceFixture::TearDown();
  }

  // The window, then the graphics manager with its sub-managers for the world.
  void StartGraphics(int width = 1280, int height = 720) {
    StartWithWindow(width, height, 15);
    graphics_ = std::make_unique<YORB::Ulka::Engine::Fw::Framework::Graphics::GraphicsManager>(options_);
    graphics_->SetEffects(&effects_);
    graphics_->Initialize(&world_);
  }

  Platform::D3D9::RecordingDevice* Recording() { return Platform::D3D9::AsRecording(device_); }

  // The device surface of a render-interface surface, or of a texture's first level.
  static Platform::D3D9::IDirect3DSurface9* DeviceSurface(Dw::RenderInterface::Surface* surface) {
    return surface ? surface->GetDeviceSurface() : nullptr;
  }
  static Platform::D3D9::IDirect3DSurface9* DeviceSurface(Dw::RenderInterface::BaseTexture* texture) {
    return DeviceSurface(texture ? texture->GetLevel0Surface() : nullptr);
  }

  struct Saved {
    std::uint32_t aspectSolution;
    std::uint32_t multiSample;
  };

  std::unique_ptr<YORB::Ulka::Engine::Common::TaskManager> tasks_;
  Options* options_ = nullptr;
  Saved saved_{};
  WorldDouble world_;
  EffectsDouble effects_;
  std::unique_ptr<YORB::Ulka::Engine::Fw::Framework::Graphics::GraphicsManager> graphics_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest
