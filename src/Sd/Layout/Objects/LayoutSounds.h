#pragma once

#include <cstdint>

#include "src/Sd/Layout/LayoutSoundPort.h"
#include "src/Sd/Layout/Objects/LayoutObject.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// Where a kind keeps the fields every positional kind has: the range block
// (inner radius `MaxRange`, outer radius `MinRange`, band above and below,
// `RangeVolume`, `Volume`, `Pitch`, `ReverbFac`, `DopplerFac` in that order),
// the filter range factor and the fixed angle.
struct RangeLayout {
  std::size_t range = 0;
  std::size_t filterRange = 0;
  std::size_t fixedAngle = 0;
};

// The 2D pan of a sound: pan in [-2, 2), elevation, and the pan record the
// panner reads (closeness, centre factor, flags: bit 1 front pair only, bit
// 3 channel 3 only).
struct PanResult {
  float pan = 0.0f;
  float elevation = 0.0f;
  float closeness = 0.0f;
  float centre = 0.0f;
  std::uint8_t flags = 0;
};

// The range curve: false at and beyond the outer radius.
bool RangeGain(float d, float inner, float outer, float level, float& gain);
// An angle (radians) to the pan value: 1 at 0, -2 at pi/2, -1 at pi, 0 at
// 3pi/2.
float AngleToPan(float angle);

// What the seven sound kinds share: the per-frame frame (emission, the
// volume factors and the voice request), the obstruction and room passes'
// entry points and the gains they leave.
class LayoutSound : public LayoutObject {
 public:
  static constexpr float kTwoPi = 6.2831855f;
  static constexpr float kPi = 3.1415927f;

  bool Update(std::int32_t elapsedMs) override;
  // The emission point and gain at the listener; false when silent.
  virtual bool ComputeEmission(float& gain) = 0;
  virtual PanResult ComputePan();

  float GetGain() const { return gain_; }
  Vec4 GetEmissionPoint() const { return emission_; }
  Vec4 GetPanPoint() const { return pan_; }
  Vec4 GetWorldEmissionPoint() const { return emissionWorld_; }
  float GetFilterFactor() const { return filter_; }
  float GetRearFactor() const { return rear_; }
  float GetCloseness() const { return closeness_; }
  float GetAngle() const { return angle_; }
  float GetDistanceFilterGain() const { return distanceFilter_; }
  bool HasMoved() const { return moved_; }
  // Set for sounds played without a position (gain 1, straight ahead).
  void SetNonPositional(bool on) override { nonPositional_ = on; }
  float GetHicutGain() const override { return filter_; }
  Vec4 GetToolPosition() const override { return emission_; }
  // Whether a voice was granted since the last Update (the debug view's
  // "voiced").
  bool IsVoiced() const { return voiced_; }
  // Starts the driver sound once the bank is ready, then pushes volume, mix
  // or 3D position, pitch and hi-cut every frame. False when the bank or the
  // sound is gone (the object gives up).
  bool UpdateSound() override;
  // The pitch factor pushed each frame: the Doppler factor times Pitch for
  // the positional kinds, Pitch for the others.
  float GetPitch() const;
  bool IsPositional() const;

  // The path gains of the obstruction pass (by the manager's mode).
  bool ComputePositionalGains(const Vec4& emission, float* volume, float* hicut, float outerRange,
                              float innerRange, float rangeVolume, float filterRange);
  // The room pass, unless the object takes no obstruction processing.
  bool AttenuateForRooms(float* volume, float* hicut);
  void UpdateDistanceFilter(float distance);
  float ApplyRearAttenuation(const Vec4& listenerSpace, float* volume, float* hicut);
  // The listener's height placed into the band around reference.
  bool ClampToHeightBand(float value, float& reference, float above, float below) const;
  bool GetHeightBandGain(float value, float& reference, float above, float below, float nearRange,
                         float farRange, float nearVolume, float& gain) const;
  float ListenerAngleToWorld(float angle) const;
  float WorldAngleToListener(float angle) const;

 protected:
  LayoutSound(void* record, std::size_t size, SoundPage* page, std::int32_t id, bool copy,
              RangeLayout layout);
  LayoutSound(const RecordBytes& defaults, std::size_t size, SoundPage* page, std::int32_t id,
              RangeLayout layout);

  // The range fields (positional kinds).
  float Inner() const { return F(layout_.range); }
  float Outer() const { return F(layout_.range + 4); }
  float Above() const { return F(layout_.range + 8); }
  float Below() const { return F(layout_.range + 12); }
  float RangeVolume() const { return F(layout_.range + 16); }
  virtual float Volume() const { return F(layout_.range + 20); }
  virtual float FilterRange() const { return F(layout_.filterRange); }
  float FixedAngle() const { return F(layout_.fixedAngle); }
  bool Is3D() const { return (Flags1() & RecordHeader::k3D) != 0; }
  bool HasListenerMatrix(Math::Matrix& out) const;
  bool GetListenerHeight(float& out) const;
  // The rear attenuation over the stored world point through the secondary
  // matrix when there is one, else over the pan point.
  void ApplyRear(float& gain);
  // Rotation of direction and surface sounds.
  void Rotate(std::int32_t elapsedMs, float speed);
  // The angle the pan uses when the direction is fixed.
  float FixedPanAngle() const;
  // The range block text lines from `MaxRange` to `DopplerFac`.
  void WriteRangeText(std::string& out) const;
  bool ReadRangeKey(std::string_view key, KeyValues& values, bool& handled);
  // Pan from an angle and elevation.
  static void FinishPan(PanResult& result, float angle, float elevation);

  // Steps after the emission: volume-set and AB-group factors, fixed volume,
  // resolution and the voice request.
  bool Bid(float gain);
  // Where the driver sound is created.
  virtual Vec4 StartPosition() const;
  // The kind's Pitch field.
  virtual float PitchValue() const { return F(layout_.range + kPitchOffset); }
  void PushOutput(ILayoutSoundPort& port, const LayoutManager& manager, std::int32_t handle);
  static constexpr std::size_t kPitchOffset = 24;
  static constexpr std::size_t kDopplerOffset = 32;

  RangeLayout layout_;
  Vec4 emission_{0.0f, 0.0f, 0.0f, 1.0f};
  Vec4 pan_{0.0f, 0.0f, 0.0f, 1.0f};
  Vec4 emissionWorld_{0.0f, 0.0f, 0.0f, 1.0f};
  float gain_ = 0.0f;
  float filter_ = 1.0f;
  float rear_ = 0.0f;
  float closeness_ = 0.0f;
  float angle_ = 0.0f;
  float hicutGain_ = 1.0f;
  float distanceFilter_ = 1.0f;
  bool moved_ = false;
  std::uint32_t parameterLow_ = 0;
  std::uint32_t parameterHigh_ = 0;
  bool nonPositional_ = false;
  bool voiced_ = false;
  bool updated_ = false;
};

class AmbientSound final : public LayoutSound {
 public:
  static constexpr std::size_t kSize = 80;
  static constexpr std::size_t kVolume = 32;
  static constexpr std::size_t kPitch = 36;
  AmbientSound(void* record, SoundPage* page, std::int32_t id, bool copy);
  AmbientSound(SoundPage* page, std::int32_t id);
  bool ComputeEmission(float& gain) override;
  PanResult ComputePan() override { return {}; }
  void Translate(const Vec4&) override {}
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;

 protected:
  float Volume() const override { return F(kVolume); }
  float PitchValue() const override { return F(kPitch); }
};

class DirectionSound final : public LayoutSound {
 public:
  static constexpr std::size_t kSize = 64;
  static constexpr std::size_t kVolume = 32;
  static constexpr std::size_t kPitch = 36;
  static constexpr std::size_t kDirection = 44;
  static constexpr std::size_t kSpeed = 48;
  DirectionSound(void* record, SoundPage* page, std::int32_t id, bool copy);
  DirectionSound(SoundPage* page, std::int32_t id);
  bool Update(std::int32_t elapsedMs) override;
  bool ComputeEmission(float& gain) override;
  PanResult ComputePan() override;
  void Translate(const Vec4&) override {}
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;

 protected:
  float Volume() const override { return F(kVolume); }
  float PitchValue() const override { return F(kPitch); }
};

class PointSound final : public LayoutSound {
 public:
  static constexpr std::size_t kSize = 128;
  static constexpr std::size_t kPosition = 32;
  static constexpr std::size_t kCenterFac = 84;
  static constexpr std::size_t kInteriorFac = 88;
  static constexpr std::size_t kDirection = 92;
  static constexpr std::size_t kFadeOuter = 96;
  static constexpr std::size_t kFadeInner = 100;
  static constexpr float kInteriorScale = 0.3f;
  // InteriorFac is scaled by 0.3 into a private value: the record stays as
  // given (used in place, it belongs to the loaded layout).
  PointSound(void* record, SoundPage* page, std::int32_t id, bool copy);
  PointSound(SoundPage* page, std::int32_t id);
  bool Update(std::int32_t elapsedMs) override;
  bool ComputeEmission(float& gain) override;
  PanResult ComputePan() override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;
  // NaN coordinates are ignored.
  void SetPosition(const Vec4& position) override;
  void SetPositionQuietly(const Vec4& position) override;
  // Two words handed to the bank's play call when the sound starts.
  void SetPlayParameter(std::int32_t low, std::int32_t high) override;

 protected:
  float FilterRange() const override { return interior_; }
  Vec4 StartPosition() const override;

 private:
  float interior_ = 1.0f;
};

class PointDirSound final : public LayoutSound {
 public:
  static constexpr std::size_t kSize = 128;
  static constexpr std::size_t kPosition = 32;
  static constexpr std::size_t kDirection = 48;
  static constexpr std::size_t kRangeX = 64;
  static constexpr std::size_t kRangeY = 68;
  static constexpr std::size_t kFilterRange = 108;
  static constexpr float kFilterScale = 0.3f;
  PointDirSound(void* record, SoundPage* page, std::int32_t id, bool copy);
  PointDirSound(SoundPage* page, std::int32_t id);
  bool ComputeEmission(float& gain) override;
  PanResult ComputePan() override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;

 protected:
  float FilterRange() const override { return filterRange_; }

 private:
  float filterRange_ = 1.0f;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
