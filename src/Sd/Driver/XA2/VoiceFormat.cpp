#include "src/Sd/Driver/XA2/VoiceFormat.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

namespace XAudio2 = Platform::XAudio2;

constexpr std::uint32_t kPcmBits = 16;
constexpr std::uint32_t kPcmSampleBytes = 2;
constexpr std::uint32_t kChannelMask = 0xFF;
constexpr std::uint16_t kAdpcmMaxExtra = 32;
constexpr std::uint16_t kAdpcmCoefficients = 7;
constexpr std::size_t kFormatSize = sizeof(XAudio2::WAVEFORMATEX);

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

WaveHeader WaveHeader::Read(const std::uint8_t* record) {
  WaveHeader header;
  std::uint32_t* fields[] = {&header.dataSize,  &header.channels, &header.sampleRate, &header.codec,
                             &header.loopStart, &header.loopEnd,  &header.extraSize,  &header.reserved};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    *fields[i] = ReadU32(record + i * sizeof(std::uint32_t));
  return header;
}

bool BuildSourceFormat(const std::uint8_t* record, std::size_t recordSize, SourceFormat* format) {
  if (record == nullptr || format == nullptr || recordSize < WaveHeader::kSize) return false;
  const WaveHeader header = WaveHeader::Read(record);
  *format = SourceFormat{};
  const std::uint8_t* extra = record + WaveHeader::kSize;
  const std::size_t extraBytes = std::min<std::size_t>(header.extraSize, recordSize - WaveHeader::kSize);
  switch (header.codec) {
    case kCodecPcmFixed:
    case kCodecPcm:
    case kCodecOggVorbis:
    case kCodecSilent: {
      XAudio2::WAVEFORMATEX pcm;
      pcm.wFormatTag = XAudio2::WAVE_FORMAT_PCM;
      pcm.nChannels = static_cast<std::uint16_t>(header.channels & kChannelMask);
      pcm.nSamplesPerSec = header.sampleRate;
      pcm.nBlockAlign = static_cast<std::uint16_t>(pcm.nChannels * kPcmSampleBytes);
      pcm.nAvgBytesPerSec = pcm.nBlockAlign * header.sampleRate;
      pcm.wBitsPerSample = kPcmBits;
      pcm.cbSize = 0;
      std::memcpy(format->bytes, &pcm, sizeof pcm);
      return true;
    }
    case kCodecMsAdpcm: {
      if (extraBytes < sizeof(XAudio2::ADPCMWAVEFORMAT)) return false;
      XAudio2::ADPCMWAVEFORMAT adpcm;
      std::memcpy(&adpcm, extra, sizeof adpcm);
      if (adpcm.wfx.cbSize > kAdpcmMaxExtra || adpcm.wNumCoef != kAdpcmCoefficients) return false;
      std::memcpy(format->bytes, &adpcm, sizeof adpcm);
      return true;
    }
    case kCodecXwma: {
      if (extraBytes < kFormatSize) return false;
      XAudio2::WAVEFORMATEX wma;
      std::memcpy(&wma, extra, sizeof wma);
      const std::size_t total = kFormatSize + wma.cbSize;
      if (total > extraBytes || total > sizeof format->bytes) return false;
      std::memcpy(format->bytes, extra, total);
      return true;
    }
    default:
      return false;
  }
}

std::size_t XwmaPacketTableOffset(const std::uint8_t* record) {
  const auto cbSize =
      static_cast<std::size_t>(record[kXwmaFormatCbSize] | record[kXwmaFormatCbSize + 1] << 8);
  return kXwmaFormatOffset + kFormatSize + cbSize;
}

void RoundAdpcmToBlocks(WaveHeader* header, std::uint32_t samplesPerBlock, std::uint32_t blockAlign) {
  if (samplesPerBlock != 0) {
    header->loopStart -= header->loopStart % samplesPerBlock;
    header->loopEnd -= header->loopEnd % samplesPerBlock;
  }
  if (blockAlign != 0) header->dataSize -= header->dataSize % blockAlign;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
