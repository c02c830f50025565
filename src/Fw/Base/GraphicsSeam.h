#pragma once

// What the framework's graphics sub-managers need of the renderer and of the
// effects engine: the world's renderer draw manager as the frame drives it
// (passes, camera record, scene-copy hooks, shadow, latitude and
// light-environment settings), the renderer's post-effect holder and the
// effects engine's screen and texture-slot services. The renderer and the
// effects engine implement these faces; until they are wired in, the tests
// stand in for them.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class Surface;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IDrawManager;
}

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawManager;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// The view and projection the draw manager draws the coming pass with.
struct CameraRecord {
  Math::Matrix view{};
  Math::Matrix projection{};
};

// The multi-direction latitude record: entry 0 is the default range, entries
// 1 and up name a world direction and a cone (the renderer blends their
// ranges by where the camera looks).
struct LatitudeEntry {
  float direction[3] = {};
  float cone = 0.0f;
  float latitudeStart = 0.0f;
  float latitudeEnd = 1.0f;
};
struct LatitudeRecord {
  static constexpr int kEntryCount = 8;
  std::uint32_t count = 0;
  float blend = 0.05f;
  LatitudeEntry entries[kEntryCount];
};

// The light-environment parameters of the draw manager; values only, copied
// byte for byte.
struct LightEnvEntry {
  Math::Vector colour{0.10588f, 0.14902f, 0.12157f, 0.3f};
  float values[3] = {18.0f, 500.0f, 0.5f};
  std::uint32_t spare = 0;
  float pairA[2] = {0.0f, 1.0f};
  float pairB[2] = {0.0f, 1.0f};
};
struct LightEnvParameter {
  static constexpr int kEntryCount = 8;
  std::int32_t lightCount = 0;
  float values[4] = {0.5f, 0.2f, 0.1f, 0.1f};
  LightEnvEntry entries[kEntryCount];
  std::uint32_t trailing = 0;

  LightEnvParameter& Assign(const LightEnvParameter& source) { return *this = source; }
};

// The draw manager's shadow settings; only the shadow manager writes them.
struct ShadowSettings {
  std::uint32_t flagWord = 0;  // low byte: the shadow mode
  std::uint32_t secondWord = 0;
  Math::Vector colour{};
  std::uint8_t directionFixed = 0;
  Math::Vector direction{};
  Math::Vector vector3{};
  std::uint8_t switch2 = 0;
  std::uint8_t enableSwitch = 0;
  float bias = 0.0f;
  float value2 = 0.0f;
  float values3to5[3] = {};  // split far distances (0: the renderer's own)
  float values6and7[2] = {};
  float value8 = 0.0f;
  float value9 = 0.0f;
  float value10 = 0.0f;
  float value11 = 0.0f;
  float value12 = 0.0f;
  float value13 = 0.0f;
  std::uint8_t localBoxSwitch = 0;
  Math::Vector localBoxMinimum{};
  Math::Vector localBoxMaximum{};

  // Shadows count as active only while both switches are set.
  bool IsActive() const { return switch2 != 0 && enableSwitch != 0; }
};

// The two scene-copy hooks the renderer calls while drawing a pass: A asks
// for copies of the scene so far (colour, depth, auxiliary wanted), B for the
// colour copy alone.
class ISceneCopyHook {
 public:
  virtual ~ISceneCopyHook() = default;
  virtual void CopyScene(bool colourWanted, bool depthWanted, bool auxiliaryWanted) = 0;
  virtual void CopySceneColour() = 0;
};

// The world's renderer draw manager as the framework drives it.
class IRendererDrawManager {
 public:
  // Pass flag values.
  static constexpr std::uint32_t kMainPass = 0;
  static constexpr std::uint32_t kOverlayPass = 1;

  virtual ~IRendererDrawManager() = default;

  // Set before each pass.
  virtual void SetActiveLayers(std::uint32_t bits) = 0;
  virtual void SetPassFlag(std::uint32_t flag) = 0;
  virtual void SetFrameTime(std::int64_t counter) = 0;
  virtual CameraRecord& GetCameraRecord() = 0;
  // Before a view is drawn: blends the latitude range by where the camera
  // looks (the camera's forward axis in world space).
  virtual void ApplyLatitudeBlend(const Math::Vector& viewDirection) = 0;

  // Passes.
  virtual void BuildCullingView() = 0;
  virtual void Draw() = 0;
  virtual void DrawShadowPass() = 0;
  virtual void SetRenderTarget(Dw::RenderInterface::BaseTexture* texture) = 0;
  virtual void DrawDepthPass() = 0;
  virtual void EndPass() = 0;
  virtual void UpdateModelClip() = 0;
  virtual void Update(Common::FrameTicks elapsedTicks) = 0;
  virtual std::int32_t GetItemCount() = 0;
  virtual std::int32_t GetStatistic() = 0;
  // Once per frame after its last pass: the per-frame marks and bindings
  // of the draws are reset.
  virtual void EndFrame() {}

  // What the multi-screen and composite managers install; null removes.
  virtual void SetSceneCopyHook(ISceneCopyHook* hook) = 0;
  // The colour-copy and depth-copy inputs of the scene-reading materials.
  virtual void SetSceneCopyInputs(Dw::RenderInterface::BaseTexture* colour,
                                  Dw::RenderInterface::BaseTexture* depth) = 0;
  // The two bytes written when the framework binds the draw manager.
  virtual void SetBindBytes(std::uint8_t first, std::uint8_t second) = 0;

  virtual void SetBrightness(float value) = 0;
  virtual float GetBrightness() = 0;

  virtual ShadowSettings& GetShadowSettings() = 0;
  virtual void SetShadowMaps(Dw::RenderInterface::BaseTexture* first,
                             Dw::RenderInterface::BaseTexture* second) = 0;
  virtual void SetSecondaryShadowTextures(Dw::RenderInterface::BaseTexture* first,
                                          Dw::RenderInterface::BaseTexture* second,
                                          Dw::RenderInterface::BaseTexture* third) = 0;

  virtual void SetLatitudeRange(float minimum, float maximum) = 0;
  virtual LatitudeRecord& GetLatitudeRecord() = 0;
  virtual LightEnvParameter& GetLightEnvParameter() = 0;

  // The renderer's own draw manager behind this face, whose layers hold the
  // drawables the post-effect stage gathers depth-shadow joints from; null
  // when there is none.
  virtual ::YORB::Ulka::Engine::Dw::Renderer::DrawManager* GetRendererDrawManager() { return nullptr; }
};

// The renderer draw manager behind the world's draw manager, or null when the
// world's object does not offer this face.
IRendererDrawManager* AsRendererDrawManager(SceneObject::IDrawManager* drawManager);

// The values of the renderer's post filters; the post-effect manager stores
// every value unchanged (the depth-of-field focus ranges as 0 when negative).
struct PostEffectValues {
  struct Glare {
    std::uint8_t enabled = 0;
    std::int32_t type = 0;
    float threshold = 0.0f;
    float brightness = 0.0f;
    float saturation = 0.0f;
    float extra = 0.0f;
  } glare;
  struct DepthOfField {
    std::uint8_t enabled = 0;
    float focusDistance = 0.0f;
    float focusRangeNear = 0.0f;
    float focusRangeFar = 0.0f;
    float nearRange = 0.0f;
    float farRange = 0.0f;
    float nearLimit = 0.0f;
    float farLimit = 0.0f;
  } depthOfField;
  struct AmbientOcclusion {
    std::uint8_t enabled = 0;
    std::int32_t mode = 0;
    float values[4] = {};
  } ambientOcclusion;
  struct ColourCorrection {
    std::uint8_t enabled = 0;
    Math::Vector hsv{};
    float brightness = 0.0f;
    float contrast = 0.0f;
    float noiseAmount = 0.0f;
    float noiseOffset = 0.0f;
    std::uint8_t greyScaleNoise = 0;
    std::int32_t vignettingBlendType = 0;
    Math::Vector vignetting{};
    float vignettingDarkness = 0.0f;
  } colourCorrection;
  struct LookUpTable {
    static constexpr int kEntries = 256;
    std::uint8_t enabled = 0;
    std::uint8_t table[kEntries][3] = {};
    std::int32_t integer = 0;
    Math::Vector vector{};
    float value = 0.0f;

    // Member-wise copy (the colour-table group of a post-effect setting).
    LookUpTable& Assign(const LookUpTable& source) { return *this = source; }
  } lookUpTable;
  struct ScreenBlur {
    std::uint8_t enabled = 0;
    Math::Vector position{};
    float scale = 0.0f;
    Math::Vector colour{};
  } screenBlur;
  struct VolumetricLight {
    static constexpr int kValues = 10;
    std::uint8_t enabled = 0;
    float values[kValues] = {};  // values 1 to 10
    Math::Vector vectors[3] = {};
    std::int32_t integers[2] = {};
  } volumetricLight;
  struct Plane {
    std::uint8_t enabled = 0;
    std::int32_t integer = 0;
    float values[2] = {};
  } plane;
};

// The renderer's post-effect holder: one of each filter, their values and
// the chain that runs the enabled ones.
class IPostEffectHolder {
 public:
  static constexpr int kInputCount = 16;

  virtual ~IPostEffectHolder() = default;
  virtual PostEffectValues& Values() = 0;
  virtual void SetInputs(Dw::RenderInterface::BaseTexture* const (&inputs)[kInputCount]) = 0;
  virtual void SetWorkTexture(Dw::RenderInterface::BaseTexture* texture) = 0;
  virtual void SetCameraRecord(CameraRecord* record) = 0;
  virtual void SetDepthInput(Dw::RenderInterface::BaseTexture* depth) = 0;
  virtual void PrepareView(IRendererDrawManager* drawManager, CameraRecord* record) = 0;
  // Runs the enabled filters over the source; answers the result texture.
  virtual Dw::RenderInterface::BaseTexture* RunChain(IRendererDrawManager* drawManager,
                                                     const Math::Matrix& matrix, CameraRecord* record,
                                                     Dw::RenderInterface::BaseTexture* source) = 0;
  virtual void ResetScreenBlur() = 0;
  virtual void UpdateAnimatedFilters(Common::FrameTicks elapsedTicks) = 0;
  virtual void SetCellEdgeEnabled(bool on) = 0;
  virtual bool IsCellEdgeEnabled() = 0;
  // How many chain runs applied the glare and the depth of field (a holder
  // that runs no filter: none).
  struct FilterRuns {
    std::uint64_t glare = 0;
    std::uint64_t depthOfField = 0;
  };
  virtual FilterRuns GetFilterRuns() const { return {}; }
};

// Makes the renderer's holder; installed by the renderer. Null result: the
// post-effect manager keeps the values in a holder that runs no filter.
using PostEffectHolderFactory = IPostEffectHolder* (*)();
void SetPostEffectHolderFactory(PostEffectHolderFactory factory);
PostEffectHolderFactory GetPostEffectHolderFactory();

// One screen of the effects renderer: its camera follows the view's.
class IEffectsScreen {
 public:
  virtual ~IEffectsScreen() = default;
  virtual void RefreshCamera() = 0;
};

// The effects renderer's screen manager, told when screens come and go and
// which screen a single-view draw draws into.
class IEffectsScreenManager {
 public:
  virtual ~IEffectsScreenManager() = default;
  virtual void OnScreenAdded(std::int32_t index) = 0;
  virtual void OnScreenRemoved(std::int32_t index) = 0;
  // The screen of the key, null when there is none.
  virtual IEffectsScreen* FindScreen(std::int32_t key) = 0;
  // Makes the key's screen the current one (on) or lets it go.
  virtual void SelectScreen(std::int32_t key, bool on) = 0;
};

// What the graphics sub-managers ask of the effects engine.
class IEffectsGraphics {
 public:
  virtual ~IEffectsGraphics() = default;
  // The effects renderer's screen manager (null: none).
  virtual IEffectsScreenManager* GetScreenManager() = 0;
  virtual std::int32_t GetColourReadingCount() = 0;
  virtual std::int32_t GetDepthReadingCount() = 0;
  virtual void SetTextureSlot(std::int32_t slot, Dw::RenderInterface::BaseTexture* texture) = 0;
  virtual bool IsPostEffectPassActive() = 0;
  // Composes its own post-effect pass from the source, the chain's result and
  // the second scene texture.
  virtual void ComposePostEffect(Dw::RenderInterface::BaseTexture* source,
                                 Dw::RenderInterface::BaseTexture* result,
                                 Dw::RenderInterface::BaseTexture* scene) = 0;
};

// The renderer's count of live distortion shader drivers (they read the
// scene colour); installed by the renderer, 0 without one.
using DistortionCountSource = std::int32_t (*)();
void SetDistortionCountSource(DistortionCountSource source);
std::int32_t GetDistortionDriverCount();

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
