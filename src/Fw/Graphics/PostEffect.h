#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Graphics/RenderTargetPool.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// Runs the renderer's chain of full-screen filters over each screen's picture
// once per screen pass, after the multisampled part has been resolved into
// the screen texture, and copies the result back. It owns the renderer's
// post-effect holder, hands it its inputs (the scene and reduction textures,
// overridable one by one) and decides whether any filter has work. Every
// change of post-effect values goes through its setters. It also holds the
// brightness that the multi-screen manager's clear applies (0.75 while glare
// is on). One instance (Instance()); scene thread only.
class PostEffect : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr const char* kHolderCategory = "Ulka.Engine.Fw.SceneObject.Graphics";
  static constexpr int kInputCount = IPostEffectHolder::kInputCount;
  static constexpr int kReductionLevels = RenderTargetPool::kReductionLevels;
  static constexpr float kGlareBrightness = 0.75f;

  PostEffect();
  ~PostEffect() override;
  PostEffect(const PostEffect&) = delete;
  PostEffect& operator=(const PostEffect&) = delete;

  static PostEffect* Instance();

  void Initialize(SceneObject::IWorld* world);
  void Finalize();

  bool IsDepthFilterActive() const;
  bool IsAuxiliaryCopyWanted() const { return false; }
  float GetBrightness() const { return brightness_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool IsEnabled() const { return enabled_; }
  void UpdateAnimatedFilters(Common::FrameTicks elapsedTicks);

  // Value setters; each stores into the holder's filter.
  void SetGlareEnabled(bool on);
  void SetGlare(const PostEffectValues::Glare& values);
  void SetDepthOfField(const PostEffectValues::DepthOfField& values);
  void SetAmbientOcclusionEnabled(bool on);
  // An integer and four values; the third value is kept as a whole number.
  void SetAmbientOcclusion(std::int32_t mode, float value1, float value2, float value3, float value4);
  void SetColourCorrection(const PostEffectValues::ColourCorrection& values);
  void SetLookUpTable(const PostEffectValues::LookUpTable& values);
  void SetScreenBlur(const PostEffectValues::ScreenBlur& values);
  void SetVolumetricLight(const PostEffectValues::VolumetricLight& values);
  void SetPlane(const PostEffectValues::Plane& values);
  // Null before Initialize.
  const PostEffectValues* GetValues() const;
  IPostEffectHolder* GetHolder() const { return holder_; }

  void SetSourceOverride(Dw::RenderInterface::BaseTexture* texture) { sourceOverride_ = texture; }
  void SetDepthOverride(Dw::RenderInterface::BaseTexture* texture) { depthOverride_ = texture; }
  void SetTextureOverride(int index, Dw::RenderInterface::BaseTexture* texture);
  // The default inputs: scene textures 1 and 2, then the two reduction
  // textures of each level 1 to 7.
  void GetDefaultInputs(Dw::RenderInterface::BaseTexture* (&inputs)[kInputCount]) const;
  Dw::RenderInterface::BaseTexture* GetReductionTexture(int level, int which) const {
    return reduction_[level - 1][which];
  }

  // Values other modules publish under a key and look up by it (the cut
  // scenes ask for a screen's entry this way). A key is held once; setting it
  // again replaces its value. False when the table is full.
  static constexpr int kMaxEntries = 32;
  bool SetEntry(std::int32_t key, std::intptr_t value);
  void RemoveEntry(std::int32_t key);
  // The key's value, 0 when no entry has the key.
  std::intptr_t FindEntry(std::int32_t key) const;
  int GetEntryCount() const { return entryCount_; }

  // The draw task's operation.
  void Draw();

 private:
  bool ChainHasWork() const;

  bool enabled_ = true;
  SceneObject::IWorld* world_ = nullptr;
  IPostEffectHolder* holder_ = nullptr;
  float brightness_ = 1.0f;
  // The scene textures are the multi-screen manager's scene targets.
  Dw::RenderInterface::BaseTexture* sceneTextures_[3] = {};
  PoolTarget* reduction_[kReductionLevels][2] = {};
  Dw::RenderInterface::BaseTexture* sourceOverride_ = nullptr;
  Dw::RenderInterface::BaseTexture* depthOverride_ = nullptr;
  Dw::RenderInterface::BaseTexture* textureOverrides_[kInputCount] = {};
  Common::FrameTask task_;
  struct Entry {
    std::int32_t key;
    std::intptr_t value;
  };
  Entry entries_[kMaxEntries] = {};
  int entryCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
