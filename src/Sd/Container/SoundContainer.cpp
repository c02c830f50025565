#include "src/Sd/Container/SoundContainer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Kernel/Debug.h"
#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Container/SoundKindNumbers.h"
#include "src/Sd/Container/SoundKinds.h"
#include "src/Sd/Container/StreamSounds.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankFormat.h"
#include "src/Sd/Driver/BusContainer.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/VoiceXA2.h"

namespace YORB::Ulka::Engine::Sd::Container {

namespace {

using F = Driver::BankFormat;
using Driver::ReadLe;
using Guard = std::lock_guard<std::recursive_mutex>;

constexpr const char* kPlayLogVariable = "CORVANE_SOUND_PLAY_LOG";
constexpr std::uint32_t kStateStopping = RootSound::kStopping;
constexpr std::uint32_t kStateKilled = RootSound::kKilled;

// Category record fields.
constexpr std::size_t kEnable = 0;
constexpr std::size_t kNumber = 2;
constexpr std::size_t kRuleCount = 7;
constexpr std::size_t kIdLow = 8;
constexpr std::size_t kIdHigh = 12;
constexpr std::size_t kDefaultAction = 16;
constexpr std::size_t kRules = 28;
constexpr std::size_t kRuleSize = 24;
constexpr std::size_t kRuleAction = 12;
constexpr std::int32_t kMaxRules = 4;
constexpr std::int32_t kResultDefault = 1;
constexpr std::int32_t kResultLastRule = 5;
constexpr std::int32_t kMaxPriority = 255;
constexpr std::uint8_t kActionRefuse = 7;

constexpr std::size_t kLargestKind = std::max(
    {sizeof(MonoSound), sizeof(DialogSound), sizeof(RandomSound), sizeof(OrderSound), sizeof(CycleSound),
     sizeof(MultiSound), sizeof(StereoSound), sizeof(Surround4chSound), sizeof(FixedVolumeSound),
     sizeof(FixedPositionSound), sizeof(EngineSound), sizeof(StreamSound), sizeof(DelayStreamSound)});
constexpr std::size_t kSoundAlignmentBytes = 16;

std::atomic<SoundContainer::VoiceCreator> gVoiceCreator{nullptr};
SoundSystemHooks gHooks;
std::int32_t gSerialCounter = 0;
std::int32_t gSerialWraps = 0;

void Say(const char* text) {
  Platform::OutputDebugStringA(text);
}

std::int32_t ClampPriority(std::int32_t priority) {
  return std::clamp(priority, 0, kMaxPriority);
}

const std::uint8_t* ChosenAction(const std::uint8_t* category, std::int32_t result) {
  if (result == kResultDefault) return category + kDefaultAction;
  return category + kRules + static_cast<std::size_t>(result - 2) * kRuleSize + kRuleAction;
}

}  // namespace

void SoundContainer::SetVoiceCreator(VoiceCreator creator) {
  gVoiceCreator.store(creator);
}

void SoundContainer::SetHooks(const SoundSystemHooks& hooks) {
  gHooks = hooks;
}

void SoundContainer::SetSerialCounter(std::int32_t counter, std::int32_t wraps) {
  gSerialCounter = counter;
  gSerialWraps = wraps;
}

Driver::ISoundContainer* SoundContainer::Create(const ConfigReader& config) {
  std::int32_t count = config.GetSoundCount();
  if (count > kMaxSounds) {
    Say("Sound: MAX_SOUND beyond the handle's slot field; limited to 512\n");
    count = kMaxSounds;
  }
  auto* container = new (kSoundDriverCategory) SoundContainer(std::max(count, 0));
  if (container && std::getenv(kPlayLogVariable)) container->SetPlayLog(true);
  return container;
}

SoundContainer::SoundContainer(std::int32_t count) : live_(RootSound::LiveLinkOffset()) {
  count = std::clamp(count, 0, kMaxSounds);
  if (count > 0 && !pool_.Create(kLargestKind, static_cast<std::size_t>(count),
                                 {kSoundAlignmentBytes, kSoundDriverCategory}, kSoundAlignmentBytes, true))
    count = 0;
  count_ = count;
  if (count_ == 0) return;
  tracks_ = new SoundTrack[static_cast<std::size_t>(count_)];
  voices_ = new Driver::XA2::IVoice*[static_cast<std::size_t>(count_)];
  const VoiceCreator creator = gVoiceCreator.load();
  for (std::int32_t i = 0; i < count_; ++i) {
    voices_[i] = creator ? creator() : new (kSoundDriverCategory) Driver::XA2::VoiceXA2();
    tracks_[i].Bind(voices_[i], this, i);
  }
}

SoundContainer::~SoundContainer() {
  {
    Guard guard(lock_);
    while (void* element = live_.First()) Destroy(static_cast<RootSound*>(element));
    if (buses_) {
      for (std::int32_t bus = 0; bus <= buses_->GetBusCount(); ++bus)
        if (Driver::XA2::Bus* b = buses_->GetBus(bus)) b->SetMemberSounds(nullptr);
    }
  }
  for (std::int32_t i = 0; i < count_; ++i) {
    tracks_[i].Reset();
    delete voices_[i];
  }
  delete[] voices_;
  delete[] tracks_;
}

template <class Visit>
void SoundContainer::ForEachLive(Visit visit) {
  for (void* element = live_.First(); element;) {
    void* next = live_.Next(element);
    visit(static_cast<RootSound*>(element));
    element = next;
  }
}

void SoundContainer::Destroy(RootSound* sound) {
  const std::int32_t slot = sound->GetHandle() & kSlotMask;
  live_.Remove(sound);
  if (standIns_ > 0 && dynamic_cast<DelayStreamSound*>(sound) != nullptr) --standIns_;
  slots_[slot] = nullptr;
  void* block = pool_.At(slot);
  sound->~RootSound();
  pool_.Push(block);
}

void SoundContainer::InstallAsBusMembers() {
  if (busesInstalled_) return;
  auto* driver = dynamic_cast<Driver::SoundDriver*>(GetSoundDriver());
  if (!driver || !driver->GetBusContainer()) return;
  buses_ = driver->GetBusContainer();
  for (std::int32_t bus = 0; bus <= buses_->GetBusCount(); ++bus)
    if (Driver::XA2::Bus* b = buses_->GetBus(bus)) b->SetMemberSounds(this);
  busesInstalled_ = true;
}

// --- Lookup ---

RootSound* SoundContainer::Find(std::int32_t handle) {
  if (handle <= 0) return nullptr;
  const std::int32_t slot = handle & kSlotMask;
  if (slot >= count_) return nullptr;
  RootSound* sound = slots_[slot];
  return sound && sound->IsHandle(handle) ? sound : nullptr;
}

std::int32_t SoundContainer::Resolve(std::int32_t handle) {
  Guard guard(lock_);
  RootSound* sound = Find(handle);
  if (sound && sound->GetActiveHandle() != 0) return sound->GetActiveHandle();
  return handle;
}

std::int32_t SoundContainer::NextSerial() {
  Guard guard(lock_);
  auto advance = [](std::int32_t serial) {
    if (++serial > kMaxSerial) {
      ++gSerialWraps;
      serial = 1;
    }
    return serial;
  };
  std::int32_t serial = advance(gSerialCounter);
  if (gSerialWraps != 0) {
    // After a wrap a serial still held by a live sound is skipped.
    for (std::int32_t tries = 0; tries <= count_; ++tries) {
      bool used = false;
      ForEachLive([&](RootSound* sound) { used = used || (sound->GetHandle() >> kSlotBits) == serial; });
      if (!used) break;
      serial = advance(serial);
    }
  }
  gSerialCounter = serial;
  return serial;
}

SoundTrack* SoundContainer::FindFreeTrack() {
  for (std::int32_t i = 0; i < count_; ++i)
    if (tracks_[i].IsFree()) return &tracks_[i];
  return nullptr;
}

bool SoundContainer::ReserveTracks(std::int32_t count, SoundTrack** tracks) {
  std::int32_t taken = 0;
  for (std::int32_t i = 0; i < count_ && taken < count && taken < kMaxTracksPerSound; ++i) {
    if (!tracks_[i].IsFree()) continue;
    tracks_[i].Reserve();
    tracks[taken++] = &tracks_[i];
  }
  if (taken == count) return true;
  for (std::int32_t i = 0; i < taken; ++i) {
    tracks[i]->Unreserve();
    tracks[i] = nullptr;
  }
  return false;
}

// --- Creation ---

ISound* SoundContainer::CreateSound(Driver::Bank* bank, const std::uint8_t* record, std::int32_t playFlags) {
  Guard guard(lock_);
  if (!bank || count_ == 0) return nullptr;
  void* block = pool_.Pop();
  if (!block) return nullptr;
  const std::int32_t slot = pool_.IndexOf(block);
  const std::int32_t handle = slot | NextSerial() << kSlotBits;
  RootSound* sound = nullptr;
  if (bank->GetFlags() & Driver::Bank::kStream) {
    sound = CreateStreamKind(block, handle, bank, record, playFlags);
  } else if (record) {
    const std::uint8_t entries = record[F::kEntryCount];
    const std::uint8_t kind = record[F::kKind];
    if (entries > 1 && kind != kKindRandom && kind != kKindCycle && kind != kKindOrder) {
      SoundTrack* tracks[kMaxTracksPerSound + 1] = {};
      const bool known = kind == kKindMulti || kind == kKindStereo || kind == kKindSurround4 ||
                         kind == kKindFixedVolume || kind == kKindFixedPosition ||
                         (kind == kKindEngine && entries >= EngineSound::kMinimumTracks);
      if (kind == kKindEngine && entries < EngineSound::kMinimumTracks)
        Say("Sound: engine sound with fewer than four tracks refused\n");
      if (known && entries <= kMaxTracksPerSound && ReserveTracks(entries, tracks)) {
        switch (kind) {
          case kKindStereo:
            sound = new (block) StereoSound(this, handle, bank, record, playFlags, tracks);
            break;
          case kKindSurround4:
            sound = new (block) Surround4chSound(this, handle, bank, record, playFlags, tracks);
            break;
          case kKindEngine:
            sound = new (block) EngineSound(this, handle, bank, record, playFlags, tracks);
            break;
          case kKindFixedVolume:
            sound = new (block) FixedVolumeSound(this, handle, bank, record, playFlags, tracks);
            break;
          case kKindFixedPosition:
            sound = new (block) FixedPositionSound(this, handle, bank, record, playFlags, tracks);
            break;
          default:
            sound = new (block) MultiSound(this, handle, bank, record, playFlags, tracks);
            break;
        }
      }
    } else if (SoundTrack* track = FindFreeTrack()) {
      switch (kind) {
        case kKindMulti:
          sound = new (block) MonoSound(this, handle, bank, record, playFlags, track);
          break;
        case kKindRandom:
          sound = new (block) RandomSound(this, handle, bank, record, playFlags, track);
          break;
        case kKindCycle:
          sound = new (block) CycleSound(this, handle, bank, record, playFlags, track);
          break;
        case kKindOrder:
          sound = new (block) OrderSound(this, handle, bank, record, playFlags, track);
          break;
        case kKindDialog:
          sound = new (block) DialogSound(this, handle, bank, record, playFlags, track);
          break;
        default:
          break;
      }
    }
  }
  if (!sound) {
    pool_.Push(block);
    return nullptr;
  }
  slots_[slot] = sound;
  live_.PushBack(sound);
  return sound;
}

RootSound* SoundContainer::CreateStreamKind(void* block, std::int32_t handle, Driver::Bank* bank,
                                            const std::uint8_t* record, std::int32_t playFlags) {
  const std::int32_t bankHandle = bank->GetHandle();
  const bool busy = HasUnfinishedBankSound(bankHandle);
  const bool shared = (bank->GetFlags() & Driver::Bank::kStreamShared) != 0;
  const bool stopping = HasStoppingSoundOfBank(bankHandle);
  if (!record) {
    // A stream sound started by the driver before its bank is ready.
    if (busy && (!shared || !stopping)) return nullptr;
    SoundTrack* track = FindFreeTrack();
    if (!track) return nullptr;
    ++standIns_;
    return new (block) DelayStreamSound(this, handle, bank, playFlags, track);
  }
  const std::uint8_t* first = bank->GetSound(0);
  if (first && first[F::kKind] == kKindStreamRefused) {
    Say("Sound: a stream bank whose first sound has kind 11 cannot be played; sound refused\n");
    return nullptr;
  }
  if (busy && !shared && stopping) return nullptr;
  SoundTrack* track = FindFreeTrack();
  if (!track) return nullptr;
  auto* sound = new (block) StreamSound(this, handle, bank, record, playFlags, track);
  if (sound->IsBuilt()) return sound;
  sound->~StreamSound();
  return nullptr;
}

std::int32_t SoundContainer::CreateStreamSound(Driver::Bank* bank, std::int32_t playFlags) {
  ISound* sound = CreateSound(bank, nullptr, playFlags);
  return sound ? sound->GetHandle() : 0;
}

std::int32_t SoundContainer::CheckPlayRules(std::uint8_t* category, const std::uint8_t* record,
                                            std::uint8_t newKind, const std::uint32_t* ownerKey,
                                            bool* replaced) {
  Guard guard(lock_);
  auto counted = [](RootSound* sound) {
    const std::uint32_t flags = sound->GetStateFlags();
    return flags != kStateStopping && flags != kStateKilled;
  };
  std::int32_t n = 0;
  ForEachLive([&](RootSound* sound) {
    if (counted(sound) && sound->MatchesRuleFilter(category, ownerKey)) ++n;
  });
  if (n == 0) return 0;
  std::int32_t result = kResultDefault;
  const std::int32_t newPriority = record[F::kPriority];
  const std::int32_t rules = std::min<std::int32_t>(category[kRuleCount], kMaxRules);
  for (std::int32_t j = 0; j < rules; ++j) {
    const std::uint8_t* rule = category + kRules + static_cast<std::size_t>(j) * kRuleSize;
    std::int32_t k = 0;
    ForEachLive([&](RootSound* sound) {
      if (counted(sound) && sound->GetRuleCount() != 0 &&
          sound->MatchesRuleConditions(rule, n, newPriority, ownerKey))
        ++k;
    });
    if (k > 0) result = j + 2;
    n = k;
  }
  const std::uint8_t* action = ChosenAction(category, result);
  const std::uint8_t operation = action[1];
  const std::int32_t valueInt = ReadLe<std::int32_t>(action + 8);
  const float valueFloat = ReadLe<float>(action + 8);
  const bool replaces = newKind == kKindRandom;
  RootSound* chosen = nullptr;
  ForEachLive([&](RootSound* sound) {
    if (sound->GetRuleCount() != result) return;
    switch (operation) {
      case 1:
        sound->Stop(0);
        if (replaces) *replaced = true;
        break;
      case 2:
        sound->SetPriority(ClampPriority(sound->GetPriority() + valueInt));
        break;
      case 3:
        sound->AllowVolumeChange(1);
        sound->Stop(valueInt);
        break;
      case 4:
        sound->SetPitch(sound->GetPitchOutput() * valueFloat, 0);
        break;
      case 5:
        if (!chosen || sound->GetPriority() < chosen->GetPriority()) chosen = sound;
        break;
      case 6:
        sound->SetPan(valueFloat, 0);
        break;
      case 7:
        sound->AllowVolumeChange(1);
        sound->SetVolume(sound->GetVolumeOutput() * valueFloat, 0);
        break;
      case 8: {
        const std::uint32_t flags = sound->GetStateFlags();
        if (!chosen && flags != kStateStopping && flags != kStateKilled) chosen = sound;
        break;
      }
      default:
        break;
    }
  });
  if (operation == 5 || operation == 8) {
    if (!chosen) return operation == 5 ? 0 : result;
    chosen->Stop(0);
    if (replaces) *replaced = true;
  }
  return result;
}

void SoundContainer::ApplyRuleAction(const std::uint8_t* category, std::int32_t result, RootSound* sound) {
  if (!category || !sound || result <= 0 || result > kResultLastRule) return;
  Guard guard(lock_);
  const std::uint8_t* action = ChosenAction(category, result);
  const std::int32_t valueInt = ReadLe<std::int32_t>(action + 4);
  const float valueFloat = ReadLe<float>(action + 4);
  switch (action[0]) {
    case 1:
      sound->SetRuleWord(valueInt);
      break;
    case 2:
      sound->SetPriority(ClampPriority(sound->GetPriority() + valueInt));
      break;
    case 3:
      sound->SetPan(valueFloat, 0);
      sound->SetStateFlagBits(RootSound::kPaused);
      break;
    case 5:
      sound->SetPan(valueFloat, 0);
      break;
    case 10:
      sound->SetRuleVolumeFactor(valueFloat);
      break;
    default:
      break;
  }
}

std::int32_t SoundContainer::CreateSoundFromRecord(Driver::Bank* bank, const std::uint8_t* record,
                                                   std::int32_t playFlags, std::uint32_t ownerLow,
                                                   std::uint32_t ownerHigh) {
  if (!bank || !record) return 0;
  InstallAsBusMembers();
  Driver::ISoundDriver* driver = GetSoundDriver();
  const std::uint32_t ownerKey[2] = {ownerLow, ownerHigh};
  // The play rules of the record's category.
  std::uint8_t category[kCategoryRecordSize] = {};
  bool hasRules = false;
  std::int32_t result = 0;
  bool replaced = false;
  if (bank->GetVersion() == 3) {
    const std::uint16_t index = ReadLe<std::uint16_t>(record + F::kCategory);
    const std::uint8_t* stored = bank->GetCategoryRecord(index);
    const std::uint8_t* image = bank->GetImage();
    const bool fits = stored && image && stored >= image &&
                      Driver::FitsWithin(static_cast<std::uint64_t>(stored - image), kCategoryRecordSize,
                                         bank->GetImageSize());
    if (fits && stored[kEnable] >= 1 && ReadLe<std::uint16_t>(stored + kNumber) != 0) {
      std::memcpy(category, stored, kCategoryRecordSize);
      const std::uint8_t flags = category[kCategoryFilterFlags];
      const std::int32_t base = bank->GetBankNumber() * Driver::Bank::kSoundsPerBank;
      if (flags & kFilterThisSound) {
        const std::int32_t id = ReadLe<std::uint16_t>(record + F::kSoundIndex) + base;
        Driver::WriteLe<std::int32_t>(category + kIdLow, id);
        Driver::WriteLe<std::int32_t>(category + kIdHigh, id);
      } else if (flags & kFilterThisBank) {
        Driver::WriteLe<std::int32_t>(category + kIdLow, base);
        Driver::WriteLe<std::int32_t>(category + kIdHigh, base + Driver::Bank::kSoundsPerBank - 1);
      }
      if (flags & (kFilterThisSound | kFilterThisBank)) category[kCategoryFilterFlags] |= kFilterById;
      hasRules = true;
      result = CheckPlayRules(category, record, record[F::kKind], ownerKey, &replaced);
      if (result > 0 && result <= kResultLastRule && ChosenAction(category, result)[0] == kActionRefuse)
        return 0;
    }
  }
  const std::int32_t bus = record[F::kBus];
  if (driver && bus > driver->GetBusCount()) return 0;
  std::int32_t handle = 0;
  {
    Guard guard(lock_);
    auto* sound = static_cast<RootSound*>(CreateSound(bank, record, playFlags));
    if (!sound) return 0;
    sound->SetOwnerKey(ownerLow, ownerHigh);
    if (sound->GetKind() == kKindRandom) static_cast<RandomSound*>(sound)->SetFirstChoice(replaced);
    handle = sound->GetHandle();
  }
  // The bus takes its own lock and calls back into the container: joined
  // outside the container lock.
  if (driver) driver->GetBusController(bus).AddMember(handle);
  if (hasRules) {
    Guard guard(lock_);
    if (RootSound* sound = Find(handle)) ApplyRuleAction(category, result, sound);
  }
  return handle;
}

// --- Updates and whole-container commands ---

void SoundContainer::Advance(std::int32_t ms) {
  // Stand-ins make their real sounds first, outside the lock (see
  // MakeDelayedSound); the facade lock keeps the list from changing between.
  // Without a live stand-in (nearly always) the search is skipped.
  delayed_.clear();
  if (standIns_ > 0) {
    Guard guard(lock_);
    ForEachLive([&](RootSound* sound) {
      if (sound->WaitsForItsSound()) delayed_.push_back(sound);
    });
  }
  for (RootSound* sound : delayed_) sound->MakeDelayedSound();
  Guard guard(lock_);
  ForEachLive([&](RootSound* sound) {
    sound->Update(ms);
    if (sound->IsFinished()) Destroy(sound);
  });
}

void SoundContainer::UpdateTracks(std::int32_t ms) {
  Guard guard(lock_);
  SoundTrack::UpdateTracks(tracks_, count_, ms);
}

void SoundContainer::StopAll(std::int32_t fadeMs) {
  Guard guard(lock_);
  ForEachLive([&](RootSound* sound) {
    if (fadeMs != 0) sound->AllowVolumeChange(1);
    sound->Stop(fadeMs);
  });
}

bool SoundContainer::IsIdle() {
  Guard guard(lock_);
  bool idle = true;
  ForEachLive([&](RootSound* sound) { idle = idle && sound->IsFinished(); });
  return idle;
}

void SoundContainer::PauseAll(bool pause, std::int32_t fadeMs) {
  Guard guard(lock_);
  ForEachLive([&](RootSound* sound) {
    if (pause)
      sound->Pause(fadeMs);
    else
      sound->Resume(fadeMs);
  });
}

std::int32_t SoundContainer::GetLiveSoundCount() {
  Guard guard(lock_);
  return live_.Count();
}

bool SoundContainer::HasUnfinishedBankSound(std::int32_t bankHandle) {
  Guard guard(lock_);
  bool found = false;
  ForEachLive([&](RootSound* sound) {
    found = found || (sound->GetBankHandle() == bankHandle && !sound->IsFinished());
  });
  return found;
}

bool SoundContainer::HasStreamingBankSound(std::int32_t bankHandle) {
  Guard guard(lock_);
  bool found = false;
  ForEachLive([&](RootSound* sound) {
    found = found || (sound->GetBankHandle() == bankHandle && sound->IsStream());
  });
  return found;
}

bool SoundContainer::HasStoppingSoundOfBank(std::int32_t bankHandle) {
  Guard guard(lock_);
  bool found = false;
  ForEachLive([&](RootSound* sound) {
    found = found || (sound->GetBankHandle() == bankHandle && (sound->GetStateFlags() & kStateStopping));
  });
  return found;
}

void SoundContainer::StopBankSounds(std::int32_t bankHandle, std::int32_t fadeMs) {
  Guard guard(lock_);
  ForEachLive([&](RootSound* sound) {
    if (sound->GetBankHandle() != bankHandle) return;
    if (fadeMs != 0) sound->AllowVolumeChange(1);
    sound->Stop(fadeMs);
  });
}

void SoundContainer::StopBankSoundsNow(std::int32_t bankHandle) {
  Guard guard(lock_);
  ForEachLive([&](RootSound* sound) {
    if (sound->GetBankHandle() != bankHandle) return;
    sound->StopNow();
    if (sound->IsFinished()) Destroy(sound);
  });
}

std::int32_t SoundContainer::GetPlayingSoundIds(std::int32_t* ids, std::int32_t capacity) {
  Guard guard(lock_);
  std::int32_t count = 0;
  ForEachLive([&](RootSound* sound) {
    if (!sound->IsStarted() || count >= capacity) return;
    const std::int32_t id = sound->GetSoundId();
    if (std::find(ids, ids + count, id) == ids + count) ids[count++] = id;
  });
  return count;
}

void SoundContainer::RefreshVoices() {
  Guard guard(lock_);
  ForEachLive([&](RootSound* sound) { sound->SetBusVolume(GetBusVolume(sound->GetBusNumber())); });
}

// --- Bus members ---

void SoundContainer::SetBusVolume(std::int32_t handle, float volume) {
  Guard guard(lock_);
  if (RootSound* sound = Find(handle)) sound->SetBusVolume(volume);
}

bool SoundContainer::IsPlaying(std::int32_t handle) {
  Guard guard(lock_);
  return Find(handle) != nullptr;
}

void SoundContainer::Stop(std::int32_t handle, std::int32_t fadeMs) {
  Guard guard(lock_);
  if (RootSound* sound = Find(handle)) {
    if (fadeMs != 0) sound->AllowVolumeChange(1);
    sound->Stop(fadeMs);
  }
}

void SoundContainer::Pause(std::int32_t handle, std::int32_t fadeMs) {
  Guard guard(lock_);
  if (RootSound* sound = Find(handle)) sound->Pause(fadeMs);
}

void SoundContainer::Resume(std::int32_t handle, std::int32_t fadeMs) {
  Guard guard(lock_);
  if (RootSound* sound = Find(handle)) sound->Resume(fadeMs);
}

// --- The sound system's answers ---

bool SoundContainer::IsOutputSilent() const {
  return gHooks.isOutputSilent && gHooks.isOutputSilent();
}

bool SoundContainer::IsReverbBypassed() const {
  Driver::ISoundDriver* driver = GetSoundDriver();
  return !driver || driver->GetReverbController(0).IsBypassed();
}

float SoundContainer::ApplyVolumeCurve(float volume, bool music) const {
  // The driver's curve named here, so that the facade is not asked (and its
  // lock not taken again) under the container lock.
  return gHooks.applyVolumeCurve ? gHooks.applyVolumeCurve(volume, music, GetVolumeCurve()) : volume;
}

bool SoundContainer::ComputeLevels(float pan, float frontRear, float third,
                                   const Driver::XA2::PanRecord& record, float* levels) const {
  return gHooks.computeLevels && gHooks.computeLevels(pan, frontRear, third, &record, levels);
}

Driver::Bank* SoundContainer::FindBankByNumber(std::int32_t number) const {
  Driver::ISoundDriver* driver = GetSoundDriver();
  return driver ? driver->FindBankByNumber(number) : nullptr;
}

void SoundContainer::Report(const char* message) const {
  Say(message);
}

// The bus queries read the bus container itself: its controllers take the
// facade lock, which must not be taken again under the container lock.
Driver::BusContainer* SoundContainer::Buses() const {
  auto* driver = dynamic_cast<Driver::SoundDriver*>(GetSoundDriver());
  return driver ? driver->GetBusContainer() : nullptr;
}

float SoundContainer::GetBusVolume(std::int32_t bus) const {
  Driver::BusContainer* buses = Buses();
  return buses ? buses->GetBusVolume(bus) : 1.0f;
}

bool SoundContainer::IsBusHeldPaused(std::int32_t bus) const {
  Driver::BusContainer* buses = Buses();
  return buses && buses->IsBusHeldPaused(bus);
}

bool SoundContainer::IsBusDucked(std::int32_t bus) const {
  Driver::BusContainer* buses = Buses();
  return buses && buses->IsBusDucked(bus);
}

bool SoundContainer::GetSoundReverbSwitch() const {
  Driver::ISoundDriver* driver = GetSoundDriver();
  return driver && driver->GetSoundReverbSwitch();
}

bool SoundContainer::IsReverbDucking() const {
  Driver::ISoundDriver* driver = GetSoundDriver();
  return driver && driver->IsReverbDucking();
}

std::int32_t SoundContainer::GetVolumeCurve() const {
  Driver::ISoundDriver* driver = GetSoundDriver();
  return driver ? driver->GetVolumeCurve() : 0;
}

void SoundContainer::LogPlay(const RootSound& sound) const {
  if (!playLog_) return;
  char line[128];
  std::snprintf(line, sizeof line, "Sound: play id %d bus %d volume %.3f\n", sound.GetSoundId(),
                sound.GetBusNumber(), static_cast<double>(sound.EffectiveVolume()));
  Say(line);
}

}  // namespace YORB::Ulka::Engine::Sd::Container
