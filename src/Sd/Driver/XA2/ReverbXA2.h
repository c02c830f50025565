#pragma once

#include <array>
#include <cstdint>

#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/DynamicValue.h"
#include "src/Sd/Driver/XA2/Bus.h"
#include "src/Sd/Driver/XA2/DynamicModulateValue.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

using ReverbI3DL2Parameters = Platform::XAudio2::XAUDIO2FX_REVERB_I3DL2_PARAMETERS;

// A reverb on the engine: a mono submix voice (44100 Hz, filter on) running
// the engine's reverb effect into the mastering voice, its parameters held in
// the I3DL2 form. Levels and parameter sets fade; every change is converted
// to the native form (wet mix scaled by the level) and sent to the effect,
// and the level is the voice's send to the front and rear pairs. Without an
// engine or a mastering voice only the stored values change.
class ReverbXA2 final : public IReverb, public SdMemoryAllocator {
 public:
  static constexpr std::int32_t kPresetCount = 4;
  static constexpr std::int32_t kStartPreset = 3;
  static constexpr std::uint32_t kVoiceRate = 44100;
  static constexpr std::uint32_t kOutputChannels = 8;

  // Parameter kinds of SetParameter.
  enum Kind : std::int32_t {
    kRoom = 1,
    kRoomHF,
    kDecayTime,
    kDecayHFRatio,
    kReflections,
    kReflectionsDelay,
    kReverb,
    kReverbDelay,
    kDiffusion,
    kDensity,
    kHFReference,
    kWetDryMix,
    kRoomRolloffFactor,
  };

  // The preset blocks 1 to 4, and the default block.
  static const ReverbI3DL2Parameters& GetPresetBlock(std::int32_t preset);
  static const ReverbI3DL2Parameters& GetDefaultBlock();

  // What the reverb calls after its level changed at once or in a fade:
  // the buses resend their volumes (reverb 0's level enters the ducking).
  using RefreshBuses = void (*)(void* context);

  ReverbXA2(std::int32_t index, const ReverbEntry& entry);
  ~ReverbXA2() override;
  using SdMemoryAllocator::operator new;
  using SdMemoryAllocator::operator delete;

  void SetRefreshBuses(RefreshBuses refresh, void* context) {
    refresh_ = refresh;
    refreshContext_ = context;
  }

  void SetBypass(bool on) override;
  bool IsBypassed() const override;
  std::int32_t SetLevel(float level, std::int32_t fadeMs) override;
  float GetLevel() const override { return level_.GetValue(); }
  std::int32_t GetIndex() const override { return index_; }
  std::int32_t GetPreset() const override { return preset_; }
  void SetPreset(std::int32_t preset) override;
  void ApplyDefault(std::int32_t fadeMs) override { ApplyBlock(GetDefaultBlock(), fadeMs); }
  void ApplyPreset(std::int32_t fadeMs) override { ApplyBlock(GetPresetBlock(preset_ + 1), fadeMs); }
  void Update(std::int32_t ms) override;
  void SetParameter(float value, std::int32_t kind) override;

  const ReverbI3DL2Parameters& GetParameters() const { return parameters_; }
  Platform::XAudio2::IXAudio2SubmixVoice* GetVoice() const { return voice_; }

 private:
  // The values that fade, in the order of the fading table.
  enum Fading : std::size_t {
    kFadeWetDryMix,
    kFadeRoom,
    kFadeDecayTime,
    kFadeDecayHFRatio,
    kFadeReflectionsDelay,
    kFadeReverbDelay,
    kFadeDiffusion,
    kFadeDensity,
    kFadingCount,
  };

  void ApplyBlock(const ReverbI3DL2Parameters& block, std::int32_t fadeMs);
  void Apply();
  void Refresh() const {
    if (refresh_) refresh_(refreshContext_);
  }

  std::int32_t index_;
  ReverbEntry entry_;
  Platform::XAudio2::IXAudio2SubmixVoice* voice_ = nullptr;
  ReverbI3DL2Parameters parameters_{};
  std::int32_t preset_ = 0;
  std::int32_t parameterFade_ = 0;
  std::array<DynamicModulateValue, kFadingCount> fading_;
  std::int32_t levelFade_ = 0;
  DynamicModulateValue level_{1.0f};
  RefreshBuses refresh_ = nullptr;
  void* refreshContext_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
