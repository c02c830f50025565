#pragma once

#include <array>
#include <cstdint>

#include "platform/XAudio2/XAudio2.h"
#include "src/Sd/Driver/XA2/Bus.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// The master bus on the engine: owns the mastering voice (8 inputs at the
// device rate) whose effect chain carries the surround encoder (when one is
// made) and the volume meter, and publishes it as the main output voice.
// The encoder turns the 8 inputs into 6 outputs; the meter keeps its input's
// width, so without an encoder it meters (and passes on) all 8.
class MasterBusXA2 : public MasterBus {
 public:
  static constexpr std::uint32_t kInputChannels = 8;
  static constexpr std::uint32_t kEffectOutputChannels = 6;
  static constexpr std::size_t kMeterChannels = 6;

  // Makes the surround encoder effect (an object with one reference), or null.
  using EncoderCreator = Platform::IUnknown* (*)();
  // Installs the creator of the encoder effect (null: no encoder).
  static void SetEncoderCreator(EncoderCreator creator);

  explicit MasterBusXA2(const BusEntry& entry);
  ~MasterBusXA2() override;

  void SetVolume(float volume, std::int32_t fadeMs) override;
  void Update(std::int32_t ms) override;

  // Switches the encoder effect; nothing without a voice or an encoder.
  void SetSurroundEncoder(bool on);
  bool IsSurroundEncoderOn() const;

  Platform::XAudio2::IXAudio2MasteringVoice* GetVoice() const { return voice_; }
  const std::array<float, kMeterChannels>& GetPeakLevels() const { return peakLevels_; }
  const std::array<float, kMeterChannels>& GetRmsLevels() const { return rmsLevels_; }

 private:
  Platform::XAudio2::IXAudio2MasteringVoice* voice_ = nullptr;
  std::int32_t encoderIndex_ = -1;
  std::int32_t meterIndex_ = -1;
  std::array<float, kMeterChannels> peakLevels_{};
  std::array<float, kMeterChannels> rmsLevels_{};
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
