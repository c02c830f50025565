#pragma once

#include <array>
#include <cstdint>

#include "src/Sd/Driver/Bank.h"

namespace YORB::Ulka::Engine::Sd::Driver {

// A bank a sound tool edits: a private copy of the image with lists of entry
// pointers that can be replaced one by one.
class ToolBank : public Bank {
 public:
  static constexpr std::int32_t kLastChoices = 999;

  // Copies size bytes of the image (the container header's total size, at
  // most the given size).
  ToolBank(BankContainer* container, std::int32_t handle, const void* image, std::size_t size);
  ~ToolBank() override;

  bool Parse() override;
  std::uint8_t* GetSound(std::int32_t index) override { return sounds_.Get(index); }
  std::uint8_t* GetSequence(std::int32_t index) override { return sequences_.Get(index); }
  std::uint8_t* GetWave(std::uint16_t reference) override;
  std::uint8_t* GetExtraRecord(std::int32_t index) override { return extras_.Get(index); }
  std::int32_t GetSoundCount() const override { return sounds_.count; }
  std::int32_t FindSoundIndex(std::int32_t id) override;
  std::uint8_t* FindSound(std::int32_t id) override;
  std::uint8_t* FindExtraRecord(std::int32_t id) override;
  bool AttachImage(void* image, std::size_t size) override;
  bool ReplaceSound(std::int32_t index, std::size_t size, const void* bytes) override;
  bool ReplaceSequence(std::int32_t index, std::size_t size, const void* bytes) override;
  bool ReplaceWave(std::int32_t index, std::size_t size, const void* bytes) override;
  bool ReplaceExtraRecord(std::int32_t index, std::size_t size, const void* bytes) override;
  bool ReplaceAuxEntry(std::int32_t index, std::size_t size, const void* bytes) override;
  std::int32_t GetLastChoice(std::int32_t index) override;
  void SetLastChoice(std::int32_t index, std::int32_t value) override;

 private:
  // Entry pointers; an entry made by a replace owns its copy.
  struct EntryList {
    std::uint8_t** entries = nullptr;
    bool* owned = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;

    std::uint8_t* Get(std::int32_t index) const {
      return index >= 0 && index < count ? entries[index] : nullptr;
    }
    bool Reserve(std::int32_t wanted);
    void Clear();
    bool Replace(std::int32_t index, std::size_t size, const void* bytes);
  };

  bool CopyImage(const void* image, std::size_t size);
  void ReleaseImage();

  EntryList sounds_;
  EntryList sequences_;
  EntryList waves_;
  EntryList extras_;
  EntryList aux_;
  std::array<std::int32_t, kLastChoices> lastChoices_{};
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
