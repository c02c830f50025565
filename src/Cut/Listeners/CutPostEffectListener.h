#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/ICrossFadeServices.h"
#include "src/Cut/Plugins/Listeners/ICutPostEffectListener.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IActorContainer;
}

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::BlurRecord;
using Plugins::ColorCorrectionRecord;
using Plugins::ColorLutRecord;
using Plugins::DepthOfFieldRecord;
using Plugins::EnvironmentRecord;
using Plugins::GlareRecord;
using Plugins::IClip;
using Plugins::IScheduleActor;
using Plugins::LatitudeRecord;
using Plugins::PostEffectParameter;
using Plugins::Record256;
using Plugins::ShadowRecord;
using Plugins::VolumetricLightRecord;

// The engine's post-effect listener: the framework's plane fade and cross
// fade, and one parameter block of its own whose records the post-effect
// clips read and write; a record setter copies into the block and then
// applies that record's group. The per-actor shadow values are the three fade
// channels of the actor's model object.
class CutPostEffectListener : public Plugins::ICutPostEffectListener, public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Listenrs";
  static constexpr std::uint32_t kAllGroups = 0xFFFFFFFFu;
  static constexpr float kCrossFadeTarget = 0.0f;
  static constexpr float kShadowOff = 1.0f;
  // Scene objects of this kind are characters.
  static constexpr std::int32_t kCharacterKind = 1;

  explicit CutPostEffectListener(IPostEffectServices* services = nullptr);
  ~CutPostEffectListener() override;
  CutPostEffectListener(const CutPostEffectListener&) = delete;
  CutPostEffectListener& operator=(const CutPostEffectListener&) = delete;

  void SetServices(IPostEffectServices* services) { services_ = services; }

  void SetScreenFade(IClip* clip, IScheduleActor* actor, const Math::Vector& colour) override;
  bool StartCrossFade(IClip* clip, IScheduleActor* actor, void* view, const char* source,
                      std::int32_t ticks) override;
  bool StartCrossFadeFromObject(IClip* clip, IScheduleActor* actor, void* object, std::int32_t value,
                                std::int32_t ticks) override;
  bool StartCrossFadeUnnamed(IClip* clip, IScheduleActor* actor, void* view, std::int32_t ticks) override;
  std::intptr_t GetScreenValue(IClip* clip, std::intptr_t value, std::int32_t key) override;
  PostEffectParameter* GetParameterBlock() override { return block_; }
  void SetParameterBlock(const PostEffectParameter& block, bool apply) override;
  // The flag is the caller's: the framework's apply takes the groups only.
  bool ApplyParameters(std::uint32_t mask, bool flag) override;
  LatitudeRecord* GetLatitude(IClip*) override { return Record(&PostEffectParameter::latitude); }
  void SetLatitude(IClip*, const LatitudeRecord& record) override {
    Store(&PostEffectParameter::latitude, record, kLatitudeBit);
  }
  GlareRecord* GetGlare(IClip*) override { return Record(&PostEffectParameter::glare); }
  void SetGlare(IClip*, const GlareRecord& record) override {
    Store(&PostEffectParameter::glare, record, kGlareBit);
  }
  DepthOfFieldRecord* GetDepthOfField(IClip*) override { return Record(&PostEffectParameter::depthOfField); }
  void SetDepthOfField(IClip*, const DepthOfFieldRecord& record) override {
    Store(&PostEffectParameter::depthOfField, record, kDepthOfFieldBit);
  }
  ColorCorrectionRecord* GetColorCorrection(IClip*) override {
    return Record(&PostEffectParameter::colourCorrection);
  }
  void SetColorCorrection(IClip*, const ColorCorrectionRecord& record) override {
    Store(&PostEffectParameter::colourCorrection, record, kColorCorrectionBit);
  }
  BlurRecord* GetBlur(IClip*) override { return Record(&PostEffectParameter::screenBlur); }
  void SetBlur(IClip*, const BlurRecord& record) override {
    Store(&PostEffectParameter::screenBlur, record, kBlurBit);
  }
  ShadowRecord* GetShadow(IClip*) override { return Record(&PostEffectParameter::shadow); }
  void SetShadow(IClip*, const ShadowRecord& record) override {
    Store(&PostEffectParameter::shadow, record, kShadowBit);
  }
  VolumetricLightRecord* GetVolumetricLight(IClip*) override {
    return Record(&PostEffectParameter::volumetricLight);
  }
  void SetVolumetricLight(IClip*, const VolumetricLightRecord& record) override {
    Store(&PostEffectParameter::volumetricLight, record, kVolumetricLightBit);
  }
  ColorLutRecord* GetColorLut(IClip*) override { return Record(&PostEffectParameter::lookUpTable); }
  void SetColorLut(IClip*, const ColorLutRecord& record) override {
    Store(&PostEffectParameter::lookUpTable, record, kColorLutBit);
  }
  EnvironmentRecord* GetEnvironment(IClip*) override {
    return Record(&PostEffectParameter::lightEnvironment);
  }
  void SetEnvironment(IClip* clip, const EnvironmentRecord& record, std::uint8_t flag) override;
  void SetViewFlag(IClip* clip, void* view, std::uint8_t flag) override;
  Record256* GetRecord256(IClip*) override { return Record(&PostEffectParameter::plane); }
  void SetRecord256(IClip*, const Record256& record) override {
    Store(&PostEffectParameter::plane, record, kRecord256Bit);
  }
  bool SetIndividualShadow1(IClip*, IScheduleActor* actor, std::uint8_t on, float value) override {
    return SetIndividualShadow(actor, 0, on, value);
  }
  bool SetIndividualShadow2(IClip*, IScheduleActor* actor, std::uint8_t on, float value) override {
    return SetIndividualShadow(actor, 1, on, value);
  }
  bool SetIndividualShadow3(IClip*, IScheduleActor* actor, std::uint8_t on, float value) override {
    return SetIndividualShadow(actor, 2, on, value);
  }
  std::int32_t ResetIndividualShadows(IClip* clip) override;

  // Puts the three shadow values of every character's model of the
  // container back to 1; returns how many models it reset.
  static std::int32_t ResetCharacterShadows(Fw::SceneObject::IActorContainer* actors);

 private:
  // The block lives in the engine memory system under the listener's category.
  struct Block;

  template <typename T>
  T* Record(T PostEffectParameter::*member) {
    return block_ != nullptr ? &(block_->*member) : nullptr;
  }
  template <typename T>
  void Store(T PostEffectParameter::*member, const T& record, std::uint32_t bit) {
    if (block_ == nullptr) return;
    block_->*member = record;
    ApplyParameters(bit, true);
  }
  static bool SetIndividualShadow(IScheduleActor* actor, std::int32_t channel, std::uint8_t on, float value);

  Block* holder_ = nullptr;
  PostEffectParameter* block_ = nullptr;
  IPostEffectServices* services_;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
