#pragma once

#include <array>
#include <cstdint>

#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd {

// One bus's settings as the configuration gives them.
struct BusEntry {
  static constexpr std::uint16_t kFlag3D = 0x1;
  static constexpr std::uint16_t kFlagRearLeak = 0x2;

  std::uint8_t capacity = 0;  // sounds held at once; 0 counts as 1
  std::uint8_t reserved = 0;
  std::uint16_t flags = 0;
  std::uint8_t channels = 1;
  std::uint8_t reserved2 = 1;
  std::uint16_t sampleRate = 1;

  // The first four bytes as one little-endian word.
  std::uint32_t GetEntryWord() const {
    return std::uint32_t{capacity} | std::uint32_t{reserved} << 8 | std::uint32_t{flags} << 16;
  }
  bool Is3D() const { return (flags & kFlag3D) != 0; }
};
static_assert(sizeof(BusEntry) == 8);

// A reverb's settings: the first byte is 1 once filled, the rest is zero.
struct ReverbEntry {
  static constexpr std::size_t kSize = 84;
  std::array<std::uint8_t, kSize> bytes{};
};

// The sound system's limits, modes, thread settings and bus entries, read
// from the configuration text once at start. A missing text, or one that
// does not end with "END", leaves the built-in bus entries in place.
class ConfigReader : public SdMemoryAllocator {
 public:
  static constexpr std::int32_t kMaxBusEntries = 16;
  static constexpr std::int32_t kMaxReverbEntries = 2;

  explicit ConfigReader(const char* text);
  virtual ~ConfigReader() = default;

  std::int32_t GetSoundCount() const { return soundCount_; }
  std::int32_t GetBusCount() const { return busCount_; }
  std::int32_t GetReverbCount() const { return reverbCount_; }
  std::int32_t GetBankCount() const { return bankCount_; }
  std::int32_t GetLayoutPageCount() const { return pageCount_; }
  std::int32_t GetLayoutObjectCount() const { return objectCount_; }
  std::int32_t GetLayoutObstructionCount() const { return obstructionCount_; }
  std::int32_t GetListenerCount() const { return listenerCount_; }
  std::int32_t GetVolumeCurve() const { return volumeCurve_; }
  std::int32_t GetListenerPanMode() const { return panMode_; }
  std::int32_t GetBusEntryCount() const { return busEntryCount_; }
  std::int32_t GetReverbEntryCount() const { return reverbEntryCount_; }
  std::int32_t GetStreamThreadPriority() const { return streamPriority_; }
  std::int32_t GetStreamThreadProcessor() const { return streamProcessor_; }
  std::int32_t GetTimerProcessor() const { return timerProcessor_; }
  std::int32_t GetAudioEngineProcessor() const { return engineProcessor_; }
  bool IsStreamingUnused() const { return noStreaming_ != 0; }
  // Entry i, or null past the table.
  const BusEntry* GetBusEntry(std::int32_t index) const;
  const ReverbEntry* GetReverbEntry(std::int32_t index) const;
  // Whether the text was read to its "END".
  bool IsParsed() const { return parsed_; }

 private:
  bool Parse(const char* text);
  void ReadBusLine(const char* key);
  void SetDefaultEntries();

  std::int32_t soundCount_ = 64;
  std::int32_t busCount_ = 3;
  std::int32_t reverbCount_ = 1;
  std::int32_t bankCount_ = 384;
  std::int32_t pageCount_ = 32;
  std::int32_t objectCount_ = 128;
  std::int32_t obstructionCount_ = 16;
  std::int32_t listenerCount_ = 8;
  std::int32_t volumeCurve_ = 1;
  std::int32_t panMode_ = 0;
  std::int32_t busEntryCount_ = 0;
  std::int32_t reverbEntryCount_ = 0;
  std::int32_t streamPriority_ = 0;
  std::int32_t streamProcessor_ = 0;
  std::int32_t timerProcessor_ = 0;
  std::int32_t engineProcessor_ = -1;
  std::array<BusEntry, kMaxBusEntries> busEntries_{};
  std::array<ReverbEntry, kMaxReverbEntries> reverbEntries_{};
  std::uint8_t noStreaming_ = 0;
  bool parsed_ = false;
};

}  // namespace YORB::Ulka::Engine::Sd
