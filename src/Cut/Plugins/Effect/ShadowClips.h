#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Curves/KeyedCurves.h"
#include "src/Cut/Plugins/Effect/PostEffectClips.h"
#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The version 0 and 1 layout; later versions are longer.
struct SHADOW_CLIP_DATA {
  std::uint8_t bytes[64];
};
struct SHADOWONOFF_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct INDIVIDUALSHADOW_CLIP_DATA {
  std::uint8_t bytes[40];
};
struct CULLINGONOFF_CLIP_DATA {
  std::uint8_t bytes[20];
};
using CLIPPING_CLIP_DATA = CULLINGONOFF_CLIP_DATA;

// The shadow settings record, fixed or keyed, by data version.
class ShadowClip : public BaseClipImpl<SHADOW_CLIP_DATA> {
 public:
  static constexpr const char* kName = "ShadowClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  const std::uint8_t* GetRecordEnd() const override;

 private:
  void Unbind();
  std::uint32_t flags_ = 0;  // bits 0 to 21 of the record's flag word
  KeyedCurves keyed_;
  const KeyedCurves::CurveList* group_ = nullptr;
  const KeyedCurves::ICurve* channels_[5] = {};
};

// The shadow light direction: the fixed-or-keyed scheme over the shadow
// record's direction and its own enable byte.
class ShadowDirectionClip
    : public ParameterClip<SHADOWDIRECTION_CLIP_DATA, ShadowAccess, kShadowDirectionSpec> {
 public:
  static constexpr const char* kName = "ShadowDirectionClip";
  using ParameterClip::ParameterClip;
};

class ShadowOnOffClip : public BaseClipImpl<SHADOWONOFF_CLIP_DATA> {
 public:
  static constexpr const char* kName = "ShadowOnOffClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

// Three per-actor shadow factors while it runs; put back to 1.0 on exit.
class IndividualShadowClip : public BaseClipImpl<INDIVIDUALSHADOW_CLIP_DATA> {
 public:
  static constexpr const char* kName = "IndividualShadowClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
};

class CullingOnOffClip : public BaseClipImpl<CULLINGONOFF_CLIP_DATA> {
 public:
  static constexpr const char* kName = "CullingOnOffClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class ClippingClip : public BaseClipImpl<CLIPPING_CLIP_DATA> {
 public:
  static constexpr const char* kName = "ClippingClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
