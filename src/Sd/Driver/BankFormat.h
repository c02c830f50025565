#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Sd::Driver {

// The "SSCF" sound bank inside a "KVDB" container: the directory at the
// container's header size, the offset tables and the records they point at.
// All values are little-endian; offsets count from the image's first byte.
struct BankFormat {
  static constexpr char kTag[5] = "SSCF";
  static constexpr std::uint32_t kMaxVersion = 3;

  // Directory, from the container's header size H.
  static constexpr std::size_t kSoundCount = 0;
  static constexpr std::size_t kSequenceCount = 2;
  static constexpr std::size_t kWaveCount = 4;
  static constexpr std::size_t kBankNumber = 6;
  static constexpr std::size_t kSequenceTable = 8;
  static constexpr std::size_t kWaveTable = 12;
  static constexpr std::size_t kExtraTable = 16;
  static constexpr std::size_t kCategoryTable = 24;
  static constexpr std::size_t kInMemorySize = 28;
  static constexpr std::size_t kDirectoryFieldsEnd = 32;

  // Sound record.
  static constexpr std::size_t kEntryCount = 0;
  static constexpr std::size_t kBus = 1;
  static constexpr std::size_t kPriority = 2;
  static constexpr std::size_t kKind = 3;
  static constexpr std::size_t kFlags = 4;
  static constexpr std::size_t kCategory = 6;
  static constexpr std::size_t kVolume = 8;
  static constexpr std::size_t kSoundIndex = 12;
  static constexpr std::size_t kLastChoice = 14;
  static constexpr std::uint16_t kFlagLoop = 0x1;
  static constexpr std::uint16_t kNoChoice = 0xFFFF;
  static constexpr std::size_t kTrackEntrySize = 4;
  static constexpr std::size_t kChoiceEntrySize = 8;
  static constexpr std::size_t kMaxChoices = 10;
  static constexpr std::size_t kCycleGapSize = 8;

  // Sound kinds whose body is choice entries.
  static constexpr std::uint8_t kKindRandom = 2;
  static constexpr std::uint8_t kKindCycle = 4;
  static constexpr std::uint8_t kKindOrder = 5;

  // Extra record: a point-sound layout record; byte 13 the reverb preset.
  static constexpr std::size_t kExtraRecordSize = 128;
  static constexpr std::size_t kReverbPreset = 13;

  // Wave record.
  static constexpr std::size_t kWaveDataSize = 0;
  static constexpr std::size_t kWaveChannels = 4;
  static constexpr std::size_t kWaveRate = 8;
  static constexpr std::size_t kWaveCodec = 12;
  static constexpr std::size_t kWaveLoopStart = 16;
  static constexpr std::size_t kWaveLoopEnd = 20;
  static constexpr std::size_t kWaveExtraSize = 24;
  static constexpr std::size_t kWaveHeaderSize = 32;
  static constexpr std::size_t kWaveBlockAlign = 44;
  static constexpr std::size_t kWavePacketTableSize = 50;
  static constexpr std::uint32_t kCodecNone = 0xFFFFFFFFu;
  static constexpr std::uint32_t kCodecPcm = 0;
  static constexpr std::uint32_t kCodecPcm16 = 1;
  static constexpr std::uint32_t kCodecVorbis = 6;
  static constexpr std::uint32_t kCodecAdpcm = 12;
  static constexpr std::uint32_t kCodecXwma = 15;

  // Wave references.
  static constexpr std::uint16_t kWaveCommon = 0x8000;
  static constexpr std::uint16_t kWaveNone = 0x4000;

  // Compact record: the record's first 16 bytes and the extra record.
  static constexpr std::size_t kCompactRecordSize = 144;

  // Directory size D and sound-record header size by version.
  static constexpr std::size_t DirectorySize(std::uint32_t version) {
    return version == 1 ? 16 : (version == 2 || version == 3) ? 32 : 0;
  }
  static constexpr std::size_t RecordHeaderSize(std::uint32_t version) {
    return version == 1 ? 8 : (version == 2 || version == 3) ? 16 : 0;
  }
};

// Whether size bytes at offset lie inside a block of limit bytes.
inline bool FitsWithin(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
  return offset <= limit && size <= limit - offset;
}

template <class T>
T ReadLe(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <class T>
void WriteLe(std::uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
