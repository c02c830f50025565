#pragma once

// Wave format records as the audio calls and the sound banks carry them
// (packed little-endian layouts, byte for byte), and their tags.

#include <cstdint>

#include "platform/Shell/Com.h"

namespace Platform::XAudio2 {

using UINT32 = std::uint32_t;
using UINT64 = std::uint64_t;

constexpr WORD WAVE_FORMAT_PCM = 0x0001;
constexpr WORD WAVE_FORMAT_ADPCM = 0x0002;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr WORD WAVE_FORMAT_WMAUDIO2 = 0x0161;
constexpr WORD WAVE_FORMAT_WMAUDIO3 = 0x0162;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  // Bytes of format-specific data that follow this record.
  WORD cbSize = 0;
};
static_assert(sizeof(WAVEFORMATEX) == 18);

struct ADPCMCOEFSET {
  std::int16_t iCoef1 = 0;
  std::int16_t iCoef2 = 0;
};

// MS-ADPCM: cbSize is 32 for the seven standard coefficient pairs.
struct ADPCMWAVEFORMAT {
  WAVEFORMATEX wfx;
  WORD wSamplesPerBlock = 0;
  WORD wNumCoef = 0;
  ADPCMCOEFSET aCoef[7];
};
static_assert(sizeof(ADPCMWAVEFORMAT) == 18 + 32);

struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  WORD wValidBitsPerSample = 0;
  DWORD dwChannelMask = 0;
  GUID SubFormat;
};
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);
#pragma pack(pop)

// The seven coefficient pairs every MS-ADPCM stream uses.
inline constexpr ADPCMCOEFSET kAdpcmStandardCoefficients[7] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                               {240, 0}, {460, -208}, {392, -232}};

// Speaker positions of channel masks: the 5.1 order of the mixed output is
// front left, front right, centre, low frequency, back left, back right.
constexpr DWORD SPEAKER_FRONT_LEFT = 0x1;
constexpr DWORD SPEAKER_FRONT_RIGHT = 0x2;
constexpr DWORD SPEAKER_FRONT_CENTER = 0x4;
constexpr DWORD SPEAKER_LOW_FREQUENCY = 0x8;
constexpr DWORD SPEAKER_BACK_LEFT = 0x10;
constexpr DWORD SPEAKER_BACK_RIGHT = 0x20;
constexpr DWORD SPEAKER_SIDE_LEFT = 0x200;
constexpr DWORD SPEAKER_SIDE_RIGHT = 0x400;

}  // namespace Platform::XAudio2
