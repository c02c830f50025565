#pragma once

// The layout's default sound manager. It keeps no pages of its own: pages
// and their objects live in the process-wide sound layout (the sound
// facade's layout manager), addressed by id; every page operation holds the
// facade lock. Without a sound layout every operation does nothing and
// answers -1, false or 0.

#include <cstdint>

#include "src/Lay/Default/External/Sd/ILaySoundManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Sd::Layout {
class LayoutManager;
}

namespace YORB::Ulka::Engine::Lay::Default::External::Sd {

class LaySoundManager : public Parvel::LayoutMemoryObject,
                        public ILaySoundManager,
                        public Parvel::Layout::Kinds::IKindSoundManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Sd";
  static constexpr std::uint64_t kDefaultSourceHandle = 1;
  // What an emitter without its bank plays from: nothing. The default source
  // handle is only for the kinds that play without a source of their own;
  // handed to any other kind it would name whichever bank the sound system
  // registered first.
  static constexpr std::uint64_t kNoBankHandle = 0;

  // Switches the sound layout's tool reports on (when there is a layout).
  LaySoundManager();
  ~LaySoundManager() override = default;
  LaySoundManager(const LaySoundManager&) = delete;
  LaySoundManager& operator=(const LaySoundManager&) = delete;

  std::int32_t GetNextPageId() const { return nextPage_; }
  std::int32_t GetNextObjectId() const { return nextObject_; }

  // ILaySoundManager.
  std::int32_t PlaySound3D(std::int32_t bank, std::int32_t soundIndex, float volume,
                           const Math::Vector& position) override;
  void StopAllSounds(std::int32_t fadeMilliseconds) override;
  void PauseAllSounds(bool pause, std::int32_t fadeMilliseconds) override;
  void SetObjectVolume(std::int32_t page, std::int32_t object, float volume,
                       std::int32_t timeMilliseconds) override;
  // The settings record the tool link sends; 0 while the link is off.
  std::int32_t SendLayoutStatus() override;
  bool CreatePageWithId(std::int32_t id) override;
  std::int32_t CreatePage() override;
  void DestroyPage(std::int32_t id) override;
  bool HasPage(std::int32_t id) const override;
  std::int32_t AddLayoutObject(std::uint32_t kind, const LaySoundPlacement& placement,
                               const ILaySoundSource* source, const std::uint8_t* record) override;
  std::int32_t AddObject(std::int32_t page, const std::uint8_t* record,
                         std::uint32_t fadeMilliseconds) override;
  void RemoveObject(std::int32_t page, std::int32_t object, std::int32_t fadeMilliseconds) override;
  void RemoveAllObjects(std::int32_t page) override;
  void SetObjectPosition(std::int32_t page, std::int32_t object, const Math::Vector& position) override;
  bool HasObject(std::int32_t page, std::int32_t object) const override;
  std::uint64_t GetSourceHandle(Parvel::Layout::ResourceNode* resource) override;
  bool IsInvalidHandle(std::uint64_t handle) const override { return handle == 0; }
  std::uint64_t GetDefaultSourceHandle() const override { return kDefaultSourceHandle; }
  // Nothing to give back: the pages belong to the sound layout.
  void Cleanup() override {}

  // IKindSoundManager: the sound emitters' form of the same operations.
  bool SetSoundLevel(std::int32_t page, std::int32_t sound, float value,
                     std::int32_t fadeMilliseconds) override;
  bool AddPage(std::int32_t page) override { return CreatePageWithId(page); }
  std::int32_t CreateSound(std::uint32_t soundType, const Parvel::Layout::Kinds::SoundCreateRecord& record,
                           std::uint64_t bankHandle, const std::uint8_t* parameters) override;
  void StopSound(std::int32_t page, std::int32_t sound, std::uint32_t fadeMilliseconds) override;
  void SetSoundPosition(std::int32_t page, std::int32_t sound, const Math::Vector& position) override {
    SetObjectPosition(page, sound, position);
  }
  bool IsSoundAlive(std::int32_t page, std::int32_t sound) const override { return HasObject(page, sound); }
  std::uint64_t GetBankHandle(Parvel::Layout::ResourceNode* bank) override { return GetSourceHandle(bank); }
  std::uint64_t GetDefaultBankHandle() override { return kNoBankHandle; }

 private:
  // A record of size bytes as object `id` of the page (copied), faded in;
  // false when the page is missing or refused it.
  bool AddRecord(std::int32_t page, const std::uint8_t* record, std::size_t size, std::int32_t id,
                 std::uint32_t fadeMilliseconds);

  std::int32_t nextPage_ = 1;
  std::int32_t nextObject_ = 0;
};

// The default set's sound manager (null when the allocation fails).
Parvel::External::ILaySoundManager* CreateDefaultLaySoundManager();

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Sd
