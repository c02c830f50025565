#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Fw/Graphics/PostEffectParameter.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using PostEffectParameter = Fw::Framework::Graphics::PostEffectParameter;
using LatitudeRecord = PostEffectParameter::Latitude;
using GlareRecord = PostEffectParameter::Glare;
using DepthOfFieldRecord = PostEffectParameter::DepthOfField;
using ColorCorrectionRecord = decltype(PostEffectParameter::colourCorrection);
using ColorLutRecord = decltype(PostEffectParameter::lookUpTable);
using BlurRecord = decltype(PostEffectParameter::screenBlur);
using ShadowRecord = PostEffectParameter::Shadow;
using VolumetricLightRecord = decltype(PostEffectParameter::volumetricLight);
using Record256 = decltype(PostEffectParameter::plane);
using EnvironmentRecord = decltype(PostEffectParameter::lightEnvironment);

// The full-screen filter parameters that post-effect clips animate. A record
// setter copies into the listener's block first and applies afterwards.
class ICutPostEffectListener {
 public:
  // The bits that select a record of the block when it is applied.
  static constexpr std::uint32_t kLatitudeBit = PostEffectParameter::kLatitude;
  static constexpr std::uint32_t kGlareBit = PostEffectParameter::kGlare;
  static constexpr std::uint32_t kDepthOfFieldBit = PostEffectParameter::kDepthOfField;
  static constexpr std::uint32_t kColorCorrectionBit = PostEffectParameter::kColourCorrection;
  static constexpr std::uint32_t kColorLutBit = PostEffectParameter::kLookUpTable;
  static constexpr std::uint32_t kBlurBit = PostEffectParameter::kScreenBlur;
  static constexpr std::uint32_t kShadowBit = PostEffectParameter::kShadow;
  static constexpr std::uint32_t kVolumetricLightBit = PostEffectParameter::kVolumetricLight;
  static constexpr std::uint32_t kRecord256Bit = PostEffectParameter::kPlane;
  static constexpr std::uint32_t kEnvironmentBit = PostEffectParameter::kLightEnvironment;

  virtual void SetScreenFade(IClip* clip, IScheduleActor* actor, const Math::Vector& colour) = 0;
  virtual bool StartCrossFade(IClip* clip, IScheduleActor* actor, void* view, const char* source,
                              std::int32_t ticks) = 0;
  virtual bool StartCrossFadeFromObject(IClip* clip, IScheduleActor* actor, void* object, std::int32_t value,
                                        std::int32_t ticks) = 0;
  virtual bool StartCrossFadeUnnamed(IClip* clip, IScheduleActor* actor, void* view, std::int32_t ticks) = 0;
  virtual std::intptr_t GetScreenValue(IClip* clip, std::intptr_t value, std::int32_t key) = 0;
  virtual PostEffectParameter* GetParameterBlock() = 0;
  virtual void SetParameterBlock(const PostEffectParameter& block, bool apply) = 0;
  virtual bool ApplyParameters(std::uint32_t mask, bool flag) = 0;
  virtual LatitudeRecord* GetLatitude(IClip* clip) = 0;
  virtual void SetLatitude(IClip* clip, const LatitudeRecord& record) = 0;
  virtual GlareRecord* GetGlare(IClip* clip) = 0;
  virtual void SetGlare(IClip* clip, const GlareRecord& record) = 0;
  virtual DepthOfFieldRecord* GetDepthOfField(IClip* clip) = 0;
  virtual void SetDepthOfField(IClip* clip, const DepthOfFieldRecord& record) = 0;
  virtual ColorCorrectionRecord* GetColorCorrection(IClip* clip) = 0;
  virtual void SetColorCorrection(IClip* clip, const ColorCorrectionRecord& record) = 0;
  virtual BlurRecord* GetBlur(IClip* clip) = 0;
  virtual void SetBlur(IClip* clip, const BlurRecord& record) = 0;
  virtual ShadowRecord* GetShadow(IClip* clip) = 0;
  virtual void SetShadow(IClip* clip, const ShadowRecord& record) = 0;
  virtual VolumetricLightRecord* GetVolumetricLight(IClip* clip) = 0;
  virtual void SetVolumetricLight(IClip* clip, const VolumetricLightRecord& record) = 0;
  virtual ColorLutRecord* GetColorLut(IClip* clip) = 0;
  virtual void SetColorLut(IClip* clip, const ColorLutRecord& record) = 0;
  virtual EnvironmentRecord* GetEnvironment(IClip* clip) = 0;
  // flag 0: draw environments with entries of their own use them.
  virtual void SetEnvironment(IClip* clip, const EnvironmentRecord& record, std::uint8_t flag) = 0;
  virtual void SetViewFlag(IClip* clip, void* view, std::uint8_t flag) = 0;
  virtual Record256* GetRecord256(IClip* clip) = 0;
  virtual void SetRecord256(IClip* clip, const Record256& record) = 0;
  virtual bool SetIndividualShadow1(IClip* clip, IScheduleActor* actor, std::uint8_t on, float value) = 0;
  virtual bool SetIndividualShadow2(IClip* clip, IScheduleActor* actor, std::uint8_t on, float value) = 0;
  virtual bool SetIndividualShadow3(IClip* clip, IScheduleActor* actor, std::uint8_t on, float value) = 0;
  virtual std::int32_t ResetIndividualShadows(IClip* clip) = 0;
  virtual ~ICutPostEffectListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
