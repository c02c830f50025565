#include "src/Lay/Default/External/Sd/LaySoundManager.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "src/Lay/Default/External/Sd/LaySoundRecord.h"
#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/SoundPage.h"
#include "src/Sd/Resource/SoundResourceNode.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Sd {

namespace {

namespace Sound = ::YORB::Ulka::Engine::Sd;
namespace SoundLayout = ::YORB::Ulka::Engine::Sd::Layout;

// Every page of the sound layout is enabled as a whole.
constexpr std::int32_t kWholePage = SoundLayout::SoundPage::kAllGroups;
// A new object fades in from silence to full volume.
constexpr float kFadeInStart = 0.0f;
constexpr float kFadeInTarget = 1.0f;
// The size field every sound-layout record starts with.
constexpr std::size_t kRecordHeaderSize = 32;

SoundLayout::LayoutManager* SoundLayoutManager() {
  return dynamic_cast<SoundLayout::LayoutManager*>(Sound::GetSoundLayoutManager());
}

// Runs action on the page under the facade lock and the layout's main lock;
// false when there is no sound layout or no such page.
template <class Action>
bool WithPage(std::int32_t id, Action action) {
  std::lock_guard<Memory::CriticalSection> facade(Sound::GetFacadeLock());
  SoundLayout::LayoutManager* layout = SoundLayoutManager();
  if (layout == nullptr) return false;
  layout->Lock();
  SoundLayout::SoundPage* page = layout->FindPage(id);
  if (page != nullptr) action(*page);
  layout->Unlock();
  return page != nullptr;
}

SoundLayout::Vec4 ToVec4(const Math::Vector& v) {
  return {v.x, v.y, v.z, v.w};
}

// The handle the emitters hand over with a sound.
class GivenSource final : public ILaySoundSource {
 public:
  explicit GivenSource(std::uint64_t handle) : handle_(handle) {}
  std::uint64_t GetSoundSourceHandle() const override { return handle_; }

 private:
  std::uint64_t handle_;
};

}  // namespace

LaySoundManager::LaySoundManager() {
  std::lock_guard<Memory::CriticalSection> facade(Sound::GetFacadeLock());
  if (SoundLayout::LayoutManager* layout = SoundLayoutManager()) layout->SetToolLinkEnabled(true);
}

std::int32_t LaySoundManager::PlaySound3D(std::int32_t bank, std::int32_t soundIndex, float volume,
                                          const Math::Vector& position) {
  const float at[4] = {position.x, position.y, position.z, position.w};
  return Sound::PlaySoundAt(bank, soundIndex, volume, at);
}

void LaySoundManager::StopAllSounds(std::int32_t fadeMilliseconds) {
  Sound::StopAllSounds(fadeMilliseconds);
}

void LaySoundManager::PauseAllSounds(bool pause, std::int32_t fadeMilliseconds) {
  Sound::PauseAllSounds(pause, fadeMilliseconds);
}

void LaySoundManager::SetObjectVolume(std::int32_t page, std::int32_t object, float volume,
                                      std::int32_t timeMilliseconds) {
  WithPage(page, [&](SoundLayout::SoundPage& p) { p.SetObjectVolume(object, volume, timeMilliseconds); });
}

std::int32_t LaySoundManager::SendLayoutStatus() {
  std::lock_guard<Memory::CriticalSection> facade(Sound::GetFacadeLock());
  SoundLayout::LayoutManager* layout = SoundLayoutManager();
  return layout != nullptr ? layout->SendSettings() : 0;
}

bool LaySoundManager::CreatePageWithId(std::int32_t id) {
  {
    std::lock_guard<Memory::CriticalSection> facade(Sound::GetFacadeLock());
    SoundLayout::LayoutManager* layout = SoundLayoutManager();
    // The layout answers the id it made, 0 when its table is full.
    if (layout == nullptr || layout->CreatePage(id) != id) return false;
  }
  return WithPage(id, [](SoundLayout::SoundPage& p) { p.SetGroupEnabled(true, kWholePage); });
}

std::int32_t LaySoundManager::CreatePage() {
  // The ids run out at the largest 32-bit value (the counter never wraps
  // into negative ids).
  constexpr std::int32_t kLastId = std::numeric_limits<std::int32_t>::max();
  while (HasPage(nextPage_)) {
    if (nextPage_ < 0 || nextPage_ == kLastId) return -1;
    ++nextPage_;
  }
  if (nextPage_ < 0 || nextPage_ == kLastId) return -1;
  const std::int32_t id = nextPage_++;
  return CreatePageWithId(id) ? id : -1;
}

void LaySoundManager::DestroyPage(std::int32_t id) {
  std::lock_guard<Memory::CriticalSection> facade(Sound::GetFacadeLock());
  if (SoundLayout::LayoutManager* layout = SoundLayoutManager()) layout->RemovePageUnlessZero(id);
}

bool LaySoundManager::HasPage(std::int32_t id) const {
  return WithPage(id, [](SoundLayout::SoundPage&) {});
}

bool LaySoundManager::AddRecord(std::int32_t page, const std::uint8_t* record, std::size_t size,
                                std::int32_t id, std::uint32_t fadeMilliseconds) {
  bool made = false;
  WithPage(page, [&](SoundLayout::SoundPage& p) {
    // The page copies the record; its answer 0 stands for a failure as well
    // as for an object of id 0, so the object is looked up.
    p.CreateObjectFromRecord(const_cast<std::uint8_t*>(record), size, id, true, 0, 0);
    SoundLayout::SoundObject* object = p.FindObject(id);
    if (object == nullptr) return;
    made = true;
    if (fadeMilliseconds != 0)
      object->StartFade(static_cast<std::int32_t>(fadeMilliseconds), kFadeInTarget, kFadeInStart);
  });
  return made;
}

std::int32_t LaySoundManager::AddObject(std::int32_t page, const std::uint8_t* record,
                                        std::uint32_t fadeMilliseconds) {
  if (record == nullptr || !HasPage(page)) return -1;
  std::uint16_t size = 0;
  std::memcpy(&size, record, sizeof size);
  if (size < kRecordHeaderSize) return -1;
  const std::int32_t id = nextObject_++;
  return AddRecord(page, record, size, id, fadeMilliseconds) ? id : -1;
}

std::int32_t LaySoundManager::AddLayoutObject(std::uint32_t kind, const LaySoundPlacement& placement,
                                              const ILaySoundSource* source, const std::uint8_t* record) {
  std::uint64_t handle = 0;
  if (UsesDefaultSourceHandle(kind))
    handle = GetDefaultSourceHandle();
  else if (source != nullptr)
    handle = source->GetSoundSourceHandle();
  if (IsInvalidHandle(handle)) return -1;
  // The sound layout's source slot holds a 32-bit bank handle, which is what
  // the sound system hands out.
  if (handle > std::numeric_limits<std::uint32_t>::max()) return -1;
  SoundRecordBytes converted;
  const std::size_t size =
      ConvertSoundRecord(kind, record, static_cast<std::uint32_t>(handle), placement.world, converted);
  if (size == 0) return -1;
  if (!HasPage(placement.pageId)) return -1;
  const std::int32_t id = nextObject_++;
  return AddRecord(placement.pageId, converted.bytes, size, id, placement.fadeInMilliseconds) ? id : -1;
}

void LaySoundManager::RemoveObject(std::int32_t page, std::int32_t object, std::int32_t fadeMilliseconds) {
  WithPage(page, [&](SoundLayout::SoundPage& p) { p.StopObject(object, fadeMilliseconds); });
}

void LaySoundManager::RemoveAllObjects(std::int32_t page) {
  WithPage(page, [](SoundLayout::SoundPage& p) { p.StopGroup(SoundLayout::SoundPage::kAllGroups, 0); });
}

void LaySoundManager::SetObjectPosition(std::int32_t page, std::int32_t object,
                                        const Math::Vector& position) {
  WithPage(page, [&](SoundLayout::SoundPage& p) { p.SetObjectPosition(object, ToVec4(position)); });
}

bool LaySoundManager::HasObject(std::int32_t page, std::int32_t object) const {
  bool found = false;
  WithPage(page, [&](SoundLayout::SoundPage& p) { found = p.HasObject(object); });
  return found;
}

std::uint64_t LaySoundManager::GetSourceHandle(Parvel::Layout::ResourceNode* resource) {
  auto* bank = dynamic_cast<Sound::Resource::SoundResourceNode*>(resource);
  if (bank == nullptr) return 0;
  const std::int32_t handle = bank->GetBankHandle();
  return handle > 0 ? static_cast<std::uint64_t>(handle) : 0;
}

bool LaySoundManager::SetSoundLevel(std::int32_t page, std::int32_t sound, float value,
                                    std::int32_t fadeMilliseconds) {
  bool taken = false;
  WithPage(page, [&](SoundLayout::SoundPage& p) {
    if (!p.HasObject(sound)) return;
    p.SetObjectVolume(sound, value, fadeMilliseconds);
    taken = true;
  });
  return taken;
}

std::int32_t LaySoundManager::CreateSound(std::uint32_t soundType,
                                          const Parvel::Layout::Kinds::SoundCreateRecord& record,
                                          std::uint64_t bankHandle, const std::uint8_t* parameters) {
  LaySoundPlacement placement;
  placement.pageId = record.pageId;
  placement.world = record.world;
  placement.fadeInMilliseconds = record.argument;
  const GivenSource source(bankHandle);
  return AddLayoutObject(soundType, placement, &source, parameters);
}

void LaySoundManager::StopSound(std::int32_t page, std::int32_t sound, std::uint32_t fadeMilliseconds) {
  RemoveObject(page, sound, static_cast<std::int32_t>(fadeMilliseconds));
}

Parvel::External::ILaySoundManager* CreateDefaultLaySoundManager() {
  return new (LaySoundManager::kCategory) LaySoundManager();
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Sd
