#pragma once

// The environment clips of weather layouts that sample a curve resource at
// their local frame: the sky dome (celestial sphere, extended and basic
// sets), the vertical fog of a named draw environment, the "Alpha" value the
// weather manager blends by the clip's name, and the glare settings of a
// named screen environment. Each is registered through its layout subclass.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Cut::Clip {

// The common part of the environment records: curve resource at 20, end
// frame at 24.
struct EnvironmentRecord {
  static constexpr std::size_t kCurveOffset = 20;
  static constexpr std::size_t kEndOffset = 24;
  static constexpr std::size_t kNameOffset = 28;
  static constexpr std::size_t kNameSize = 64;
};

struct TalmereCelestialSphereEx_DATA_HEADER {
  std::uint8_t bytes[92];
};
struct TalmereCelestialSphere_DATA_HEADER {
  std::uint8_t bytes[96];
};
struct TalmereVerticalFog_DATA_HEADER {
  std::uint8_t bytes[32];
};
struct TalmereExAlpha_DATA_HEADER {
  std::uint8_t bytes[92];
};
struct TalmereScreenEnvGlare_DATA_HEADER {
  std::uint8_t bytes[96];
};

// A clip over an environment record: end frame, curves, a complete-record test.
template <class DATA>
class EnvironmentClip : public BaseClipImpl<DATA> {
 public:
  using BaseClipImpl<DATA>::BaseClipImpl;
  std::int32_t GetEndFrame() const override {
    return IsComplete() ? RecordField<std::int32_t>(this->data_, EnvironmentRecord::kEndOffset)
                        : this->GetStartFrame();
  }
  // The record's name field (the address of its text).
  const char* GetName() const {
    return reinterpret_cast<const char*>(this->data_ + EnvironmentRecord::kNameOffset);
  }

 protected:
  bool IsComplete() const { return this->GetRecordBytes() >= sizeof(DATA); }
  void BindCurves(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) {
    curves_.Bind(parameter, RecordField<std::int32_t>(this->data_, EnvironmentRecord::kCurveOffset));
  }
  float Time(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return LayoutCurves::FrameOf(this->GetLocalTime(), parameter.GetTicksPerFrame());
  }
  LayoutCurves curves_;
};

// Layout of the extended sky set (floats).
struct ExtendedSky {
  static constexpr std::size_t kAmbient = 0;
  static constexpr std::size_t kDiffuse = 4;
  static constexpr std::size_t kGradient = 8;  // three keys of 12: colour, position, scale
  static constexpr std::size_t kGradientStride = 12;
  static constexpr std::size_t kGradientKeys = 3;
  static constexpr std::size_t kMainLight = 44;  // two keys of 4
  static constexpr std::size_t kSubLight = 52;   // two keys of 4
  static constexpr std::size_t kLightKeys = 2;
};

// Layout of the basic sky set (floats): "Vertical" record, "Light" record, root.
struct BasicSky {
  static constexpr std::size_t kRecordStride = 48;
  static constexpr std::size_t kTranslate = 0;
  static constexpr std::size_t kScale = 4;
  static constexpr std::size_t kKeys = 8;  // eight keys of 4
  static constexpr std::size_t kKeyCount = 8;
  static constexpr std::size_t kKeyValues = 40;
  static constexpr std::size_t kRoot = 96;
};

class TalmereCelestialSphereExClip : public EnvironmentClip<TalmereCelestialSphereEx_DATA_HEADER> {
 public:
  TalmereCelestialSphereExClip(const std::uint8_t* data,
                               const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereCelestialSphereExClip() override = default;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

  bool IsSystemActorClip() const { return systemActor_; }
  // The renderer's extended set (null until found) and the clip's own buffer.
  float* GetTargetSet() const { return target_; }
  const float* GetBuffer() const { return buffer_; }

 private:
  bool systemActor_ = false;
  // Cleared at construction: a system-actor clip never copies the target in.
  float buffer_[kExtendedSkyFloats] = {};
  float* target_ = nullptr;
};

class TalmereCelestialSphereClip : public EnvironmentClip<TalmereCelestialSphere_DATA_HEADER> {
 public:
  using EnvironmentClip::EnvironmentClip;
  ~TalmereCelestialSphereClip() override = default;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

  float* GetTargetSet() const { return target_; }
  const float* GetBuffer() const { return buffer_; }

 private:
  float buffer_[kBasicSkyFloats] = {};
  float* target_ = nullptr;
};

class TalmereVerticalFogClip : public EnvironmentClip<TalmereVerticalFog_DATA_HEADER> {
 public:
  static constexpr std::size_t kDrawEnvNameOffset = 28;
  TalmereVerticalFogClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereVerticalFogClip() override = default;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* GetTarget() const { return target_; }

 private:
  SetupLayout* layout_;
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv* target_ = nullptr;
};

class TalmereExAlphaClip : public EnvironmentClip<TalmereExAlpha_DATA_HEADER> {
 public:
  using EnvironmentClip::EnvironmentClip;
  ~TalmereExAlphaClip() override = default;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  const Vector4& GetValue() const { return value_; }

 private:
  Vector4 value_{0.0f, 0.0f, 0.0f, 0.0f};
};

class TalmereScreenEnvGlareClip : public EnvironmentClip<TalmereScreenEnvGlare_DATA_HEADER> {
 public:
  static constexpr std::size_t kGlareTypeOffset = 92;
  TalmereScreenEnvGlareClip(const std::uint8_t* data,
                            const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereScreenEnvGlareClip() override = default;
  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  IScreenEnvGlare* GetTarget() const { return target_; }

 private:
  SetupLayout* layout_;
  IScreenEnvGlare* target_ = nullptr;
};

TALMERE_LAYOUT_TWIN(LayTalmereCelestialSphereExClip, TalmereCelestialSphereExClip);
TALMERE_LAYOUT_TWIN(LayTalmereCelestialSphereClip, TalmereCelestialSphereClip);
TALMERE_LAYOUT_TWIN(LayTalmereVerticalFogClip, TalmereVerticalFogClip);
TALMERE_LAYOUT_TWIN(LayTalmereExAlphaClip, TalmereExAlphaClip);
TALMERE_LAYOUT_TWIN(LayTalmereScreenEnvGlareClip, TalmereScreenEnvGlareClip);

}  // namespace Application::Scene::Cut::Clip
