#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Curves/KeyedCurves.h"
#include "src/Cut/Plugins/Effect/PostEffectLayouts.h"
#include "src/Cut/Plugins/Listeners/ICutPostEffectListener.h"
#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;

// Records after the 16-byte clip header (sizes include it).
struct DEPTHOFFIELD_CLIP_DATA {
  std::uint8_t bytes[52];
};
struct GLARE_CLIP_DATA {
  std::uint8_t bytes[44];
};
struct LATITUDE_CLIP_DATA {
  std::uint8_t bytes[36];
};
struct BLUR_CLIP_DATA {
  std::uint8_t bytes[60];
};
struct COLORCORRECTION_CLIP_DATA {
  std::uint8_t bytes[68];
};
struct VOLUMETRICLIGHT_CLIP_DATA {
  std::uint8_t bytes[104];
};
// The shorter, version 0 layout; later versions are longer.
struct LUTCC_CLIP_DATA {
  std::uint8_t bytes[788];
};
struct FOG_CLIP_DATA {
  std::uint8_t bytes[52];
};
struct SHADOWDIRECTION_CLIP_DATA {
  std::uint8_t bytes[36];
};
struct CROSSFADE_CLIP_DATA {
  std::uint8_t bytes[24];
};

// Where a switch of a clip record lies: a bit of the flag word at 20, a
// byte of its own, or nowhere (always on).
struct Selector {
  enum class Kind : std::uint8_t { kAlways, kFlagBit, kByte };
  Kind kind = Kind::kAlways;
  std::uint8_t at = 0;  // the bit, or the byte's offset
};

// One field a parameter clip sets: the value at `fixedAt` in the record
// (fixed mode) or the channel of a group (keyed mode) into `recordAt`.
struct FieldSpec {
  enum class Value : std::uint8_t { kFloat, kInt8AsInt32, kFlagBitAsByte };
  Selector use;
  std::uint16_t fixedAt = 0;
  std::uint16_t recordAt = 0;
  std::int8_t group = -1;    // index into the filter's group names, -1: none
  std::int8_t channel = -1;  // index into kChannelNames
  bool bothModes = false;    // copied from the record in both modes
  Value value = Value::kFloat;
};

// What distinguishes one parameter clip from another.
struct FilterSpec {
  Selector enable;             // kAlways: the filter has no enable flag
  std::uint16_t enableAt = 0;  // the filter record's enable byte
  bool hasEnableByte = true;
  Selector keyed;
  std::uint16_t resourceAt = 0;  // keyed: the curve table index
  const char* const* groups = nullptr;
  std::uint8_t groupCount = 0;
  const FieldSpec* fields = nullptr;
  std::uint8_t fieldCount = 0;
  bool keyedNeedsGroup = false;  // the keyed step runs only with a bound group
  bool switchOff = true;         // a keyed clip turns its filter off when it exits
};

// How a parameter clip reaches its filter's record on the listener.
template <class R, R* (ICutPostEffectListener::*Get)(IClip*),
          void (ICutPostEffectListener::*Set)(IClip*, const R&)>
struct FilterAccess {
  using Record = R;
  static const R* Current(ICutPostEffectListener& listener, IClip* clip) { return (listener.*Get)(clip); }
  static void Hand(ICutPostEffectListener& listener, IClip* clip, const R& record) {
    (listener.*Set)(clip, record);
  }
};

inline constexpr std::uint8_t kMaxFields = 24;

// A fixed-or-keyed parameter clip over one filter record.
template <class DATA, class Access, const FilterSpec& Spec>
class ParameterClip : public BaseClipImpl<DATA> {
 public:
  using BaseClipImpl<DATA>::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  bool IsKeyedOpen() const { return keyed_.IsOpen(); }

 private:
  bool Selected(const Selector& selector) const;
  void Unbind();

  KeyedCurves keyed_;
  const KeyedCurves::CurveList* groups_[8] = {};
  const KeyedCurves::ICurve* channels_[kMaxFields] = {};
};

extern const FilterSpec kDepthOfFieldSpec;
extern const FilterSpec kGlareSpec;
extern const FilterSpec kLatitudeSpec;
extern const FilterSpec kBlurSpec;
extern const FilterSpec kColorCorrectionSpec;
extern const FilterSpec kVolumetricLightSpec;
extern const FilterSpec kShadowDirectionSpec;

using DepthOfFieldAccess = FilterAccess<DepthOfFieldRecord, &ICutPostEffectListener::GetDepthOfField,
                                        &ICutPostEffectListener::SetDepthOfField>;
using GlareAccess =
    FilterAccess<GlareRecord, &ICutPostEffectListener::GetGlare, &ICutPostEffectListener::SetGlare>;
using LatitudeAccess =
    FilterAccess<LatitudeRecord, &ICutPostEffectListener::GetLatitude, &ICutPostEffectListener::SetLatitude>;
using BlurAccess =
    FilterAccess<BlurRecord, &ICutPostEffectListener::GetBlur, &ICutPostEffectListener::SetBlur>;
using ColorCorrectionAccess = FilterAccess<ColorCorrectionRecord, &ICutPostEffectListener::GetColorCorrection,
                                           &ICutPostEffectListener::SetColorCorrection>;
using VolumetricLightAccess = FilterAccess<VolumetricLightRecord, &ICutPostEffectListener::GetVolumetricLight,
                                           &ICutPostEffectListener::SetVolumetricLight>;
using ShadowAccess =
    FilterAccess<ShadowRecord, &ICutPostEffectListener::GetShadow, &ICutPostEffectListener::SetShadow>;

class DepthOfFieldClip : public ParameterClip<DEPTHOFFIELD_CLIP_DATA, DepthOfFieldAccess, kDepthOfFieldSpec> {
 public:
  static constexpr const char* kName = "DepthOfFieldClip";
  using ParameterClip::ParameterClip;
};
class GlareClip : public ParameterClip<GLARE_CLIP_DATA, GlareAccess, kGlareSpec> {
 public:
  static constexpr const char* kName = "GlareClip";
  using ParameterClip::ParameterClip;
};
class LatitudeClip : public ParameterClip<LATITUDE_CLIP_DATA, LatitudeAccess, kLatitudeSpec> {
 public:
  static constexpr const char* kName = "LatitudeClip";
  using ParameterClip::ParameterClip;
};
class BlurClip : public ParameterClip<BLUR_CLIP_DATA, BlurAccess, kBlurSpec> {
 public:
  static constexpr const char* kName = "BlurClip";
  using ParameterClip::ParameterClip;
};
class ColorCorrectionClip
    : public ParameterClip<COLORCORRECTION_CLIP_DATA, ColorCorrectionAccess, kColorCorrectionSpec> {
 public:
  static constexpr const char* kName = "ColorCorrectionClip";
  using ParameterClip::ParameterClip;
};
class VolumetricLightClip
    : public ParameterClip<VOLUMETRICLIGHT_CLIP_DATA, VolumetricLightAccess, kVolumetricLightSpec> {
 public:
  static constexpr const char* kName = "VolumetricLightClip";
  using ParameterClip::ParameterClip;
};

// The LUT colour correction: the table from the record; keyed mode binds
// its channels but resubmits the record unchanged.
class LUTColorCorrectionClip : public BaseClipImpl<LUTCC_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LUTColorCorrectionClip";
  static constexpr std::size_t kTableSize = 768;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;

 private:
  bool IsVersion0() const;
  bool Enabled() const;
  bool Keyed() const;
  KeyedCurves keyed_;
  const KeyedCurves::CurveList* group_ = nullptr;
  const KeyedCurves::ICurve* channels_[3] = {};
};

// The environment (fog) record: header values and up to eight entries.
class FogClip : public BaseClipImpl<FOG_CLIP_DATA> {
 public:
  static constexpr const char* kName = "FogClip";
  static constexpr std::int32_t kMaxEntries = 8;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;

 private:
  std::int32_t Count() const;
  KeyedCurves keyed_;
};

// Starts a cross-fade, to the camera of a camera clip when it names one.
class CrossFadeClip : public BaseClipImpl<CROSSFADE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "CrossFadeClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
