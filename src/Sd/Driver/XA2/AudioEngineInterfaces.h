#pragma once

// The audio engine as the sound driver calls it: the COM class and
// interface ids and the engine and voice operations the driver uses, shaped
// like XAudio2's. The engine itself comes from the audio output stand-in,
// registered under the class id.

#include <cstdint>

#include "platform/Shell/Com.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

using Platform::HRESULT;

// {03219E78-5BC3-44D1-B92E-F63D89CC6526}
inline constexpr Platform::CLSID kClsidAudioEngine{
    0x03219E78, 0x5BC3, 0x44D1, {0xB9, 0x2E, 0xF6, 0x3D, 0x89, 0xCC, 0x65, 0x26}};
// {8BCF1F58-9FE7-4583-8AC6-E2ADC465C8BB}
inline constexpr Platform::IID kIidAudioEngine{
    0x8BCF1F58, 0x9FE7, 0x4583, {0x8A, 0xC6, 0xE2, 0xAD, 0xC4, 0x65, 0xC8, 0xBB}};
// {C7338B95-52B8-4542-AA79-42EB016C8C1C}: the volume meter effect.
inline constexpr Platform::CLSID kClsidVolumeMeter{
    0xC7338B95, 0x52B8, 0x4542, {0xAA, 0x79, 0x42, 0xEB, 0x01, 0x6C, 0x8C, 0x1C}};

struct WaveFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;
};

struct DeviceDetails {
  std::uint32_t role = 0;
  WaveFormat outputFormat;
  std::uint32_t channelMask = 0;
};

struct EffectDescriptor {
  Platform::IUnknown* effect = nullptr;
  Platform::BOOL initialState = 0;
  std::uint32_t outputChannels = 0;
};

struct EffectChain {
  std::uint32_t effectCount = 0;
  const EffectDescriptor* effects = nullptr;
};

// The volume meter's parameter record: where to write the levels.
struct VolumeMeterLevels {
  float* peakLevels = nullptr;
  float* rmsLevels = nullptr;
  std::uint32_t channelCount = 0;
};

inline constexpr std::uint32_t kCommitNow = 0;

class IVoice {
 public:
  virtual HRESULT EnableEffect(std::uint32_t effectIndex, std::uint32_t operationSet) = 0;
  virtual HRESULT DisableEffect(std::uint32_t effectIndex, std::uint32_t operationSet) = 0;
  virtual void GetEffectState(std::uint32_t effectIndex, Platform::BOOL* enabled) = 0;
  virtual HRESULT GetEffectParameters(std::uint32_t effectIndex, void* parameters, std::uint32_t size) = 0;
  virtual HRESULT SetVolume(float volume, std::uint32_t operationSet) = 0;
  virtual void GetVolume(float* volume) = 0;
  // Ends the voice; the pointer is dead afterwards.
  virtual void DestroyVoice() = 0;

 protected:
  ~IVoice() = default;
};

class IMasteringVoice : public IVoice {
 protected:
  ~IMasteringVoice() = default;
};

class ISubmixVoice : public IVoice {
 protected:
  ~ISubmixVoice() = default;
};

class IAudioEngine : public Platform::IUnknown {
 public:
  virtual HRESULT GetDeviceCount(std::uint32_t* count) = 0;
  virtual HRESULT GetDeviceDetails(std::uint32_t index, DeviceDetails* details) = 0;
  virtual HRESULT Initialize(std::uint32_t flags, std::uint32_t processor) = 0;
  virtual HRESULT CreateMasteringVoice(IMasteringVoice** voice, std::uint32_t inputChannels,
                                       std::uint32_t inputSampleRate, std::uint32_t flags,
                                       std::uint32_t deviceIndex, const EffectChain* effectChain) = 0;
  virtual HRESULT StartEngine() = 0;
  virtual void StopEngine() = 0;

 protected:
  ~IAudioEngine() override = default;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
