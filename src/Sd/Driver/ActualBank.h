#pragma once

#include <cstdint>

#include "src/Sd/Driver/Bank.h"

namespace YORB::Ulka::Engine::Sd::Driver {

// A bank read in place from its image. Once registered as a copied bank it
// can shrink to compact records (144 bytes a sound) and let the image go.
class ActualBank : public Bank {
 public:
  ActualBank(BankContainer* container, std::int32_t handle, void* image, std::size_t size);

  bool Parse() override;
  std::uint8_t* GetSound(std::int32_t index) override;
  std::uint8_t* GetSequence(std::int32_t index) override;
  std::uint8_t* GetWave(std::uint16_t reference) override;
  std::uint8_t* GetExtraRecord(std::int32_t index) override;
  std::int32_t GetSoundCount() const override { return soundCount_; }
  std::int32_t FindSoundIndex(std::int32_t id) override;
  std::uint8_t* FindSound(std::int32_t id) override;
  std::uint8_t* FindExtraRecord(std::int32_t id) override;
  bool AttachImage(void* image, std::size_t size) override;
  std::int32_t GetLastChoice(std::int32_t index) override;
  void SetLastChoice(std::int32_t index, std::int32_t value) override;
  std::int32_t Compact(std::uint8_t* records) override;

  // The category record of a sound's category index (version 3, not
  // streamed), or null. Its own size is the reader's to check against the
  // image end (GetImageSize).
  std::uint8_t* GetCategoryRecord(std::uint16_t categoryIndex) override;

  std::int32_t GetSequenceCount() const { return sequenceCount_; }
  std::int32_t GetWaveCount() const { return waveCount_; }
  std::uint32_t GetTotalSize() const { return totalSize_; }
  std::uint16_t GetInMemorySize() const { return inMemorySize_; }

 protected:
  // Reads and checks the directory and every table entry against the image.
  bool ReadDirectory(bool streamed);
  std::uint32_t TableEntry(std::uint32_t table, std::int32_t index) const;
  // The image's sound record i (checked at parse), or null.
  std::uint8_t* ImageSound(std::int32_t index) const;
  // Whether every sound's own index is its position (records are not
  // replaced in place, so this holds until the next parse).
  void NoteIndexOrder();

  std::uint32_t soundTable_ = 0;
  std::uint32_t sequenceTable_ = 0;
  std::uint32_t waveTable_ = 0;
  std::uint32_t extraTable_ = 0;
  std::uint32_t categoryTable_ = 0;
  std::uint16_t soundCount_ = 0;
  std::uint16_t sequenceCount_ = 0;
  std::uint16_t waveCount_ = 0;
  std::uint16_t inMemorySize_ = 0;
  std::uint32_t totalSize_ = 0;
  bool streamed_ = false;
  bool sortedIndices_ = false;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
