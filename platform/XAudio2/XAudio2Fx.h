#pragma once

// The engine's built-in effects: the volume meter and the reverb (class ids
// of the platform), their parameter records and the I3DL2 conversion of the
// reverb's parameters as the SDK documents it.

#include "platform/XAudio2/Xapo.h"

namespace Platform::XAudio2 {

extern const CLSID CLSID_AudioVolumeMeter;
extern const CLSID CLSID_AudioReverb;

// GetEffectParameters of a volume meter fills the two arrays (ChannelCount
// entries each) with the levels of the last block processed.
struct XAUDIO2FX_VOLUMEMETER_LEVELS {
  float* pPeakLevels = nullptr;
  float* pRMSLevels = nullptr;
  UINT32 ChannelCount = 0;
};

constexpr UINT32 XAUDIO2FX_REVERB_MAX_REFLECTIONS_DELAY = 300;
constexpr UINT32 XAUDIO2FX_REVERB_MAX_REVERB_DELAY = 85;
constexpr UINT32 XAUDIO2FX_REVERB_DEFAULT_REAR_DELAY = 5;
constexpr UINT32 XAUDIO2FX_REVERB_DEFAULT_POSITION = 6;
constexpr UINT32 XAUDIO2FX_REVERB_DEFAULT_POSITION_MATRIX = 27;
constexpr float XAUDIO2FX_REVERB_DEFAULT_ROOM_SIZE = 100.0f;
constexpr UINT32 XAUDIO2FX_REVERB_DEFAULT_LOW_EQ_CUTOFF = 4;
constexpr UINT32 XAUDIO2FX_REVERB_DEFAULT_HIGH_EQ_CUTOFF = 6;

#pragma pack(push, 1)
// The reverb's native parameters (52 bytes).
struct XAUDIO2FX_REVERB_PARAMETERS {
  float WetDryMix = 100.0f;     // percent wet
  UINT32 ReflectionsDelay = 5;  // ms
  BYTE ReverbDelay = 5;         // ms
  BYTE RearDelay = 5;
  BYTE PositionLeft = 6;
  BYTE PositionRight = 6;
  BYTE PositionMatrixLeft = 27;
  BYTE PositionMatrixRight = 27;
  BYTE EarlyDiffusion = 8;  // 0 to 15
  BYTE LateDiffusion = 8;
  BYTE LowEQGain = 8;  // 0 to 12, 8 is flat
  BYTE LowEQCutoff = 4;
  BYTE HighEQGain = 8;
  BYTE HighEQCutoff = 4;
  float RoomFilterFreq = 5000.0f;  // Hz
  float RoomFilterMain = 0.0f;     // dB
  float RoomFilterHF = 0.0f;       // dB
  float ReflectionsGain = 0.0f;    // dB
  float ReverbGain = 0.0f;         // dB
  float DecayTime = 1.0f;          // s
  float Density = 100.0f;          // percent
  float RoomSize = 100.0f;         // feet
};
static_assert(sizeof(XAUDIO2FX_REVERB_PARAMETERS) == 52);

// The I3DL2 form (52 bytes): gains in millibels, times in seconds.
struct XAUDIO2FX_REVERB_I3DL2_PARAMETERS {
  float WetDryMix = 0.0f;
  std::int32_t Room = 0;
  std::int32_t RoomHF = 0;
  float RoomRolloffFactor = 0.0f;
  float DecayTime = 0.0f;
  float DecayHFRatio = 0.0f;
  std::int32_t Reflections = 0;
  float ReflectionsDelay = 0.0f;
  std::int32_t Reverb = 0;
  float ReverbDelay = 0.0f;
  float Diffusion = 0.0f;
  float Density = 0.0f;
  float HFReference = 0.0f;
};
static_assert(sizeof(XAUDIO2FX_REVERB_I3DL2_PARAMETERS) == 52);
#pragma pack(pop)

// The SDK's conversion: RoomRolloffFactor is ignored; room size, rear delay,
// positions and EQ cutoffs take fixed values; DecayHFRatio chooses the EQ
// gains and the decay time; delays become milliseconds within the native
// limits; gains become decibels; diffusion maps 0..100 to 0..15.
void ReverbConvertI3DL2ToNative(const XAUDIO2FX_REVERB_I3DL2_PARAMETERS* i3dl2,
                                XAUDIO2FX_REVERB_PARAMETERS* native);

// The effects made directly (what CoCreateInstance of the class ids answers,
// as IUnknown with one reference).
HRESULT XAudio2CreateVolumeMeter(IUnknown** effect);
HRESULT XAudio2CreateReverb(IUnknown** effect);

}  // namespace Platform::XAudio2
