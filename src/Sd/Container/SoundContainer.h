#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "src/Sd/Base/IntrusiveList.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/SoundBlockPool.h"
#include "src/Sd/Container/SoundTrack.h"
#include "src/Sd/Driver/ISoundContainer.h"
#include "src/Sd/Driver/XA2/Bus.h"

namespace YORB::Ulka::Engine::Sd {
class ConfigReader;
namespace Driver {
class BusContainer;
class ISoundDriver;
}  // namespace Driver
}  // namespace YORB::Ulka::Engine::Sd

namespace YORB::Ulka::Engine::Sd::Container {

class ISound;
class RootSound;

// The sound system's answers the container passes to its tracks and voices;
// the facade installs them (none: audible, no curve, no listener levels).
struct SoundSystemHooks {
  bool (*isOutputSilent)() = nullptr;
  float (*applyVolumeCurve)(float volume, bool music, std::int32_t curve) = nullptr;
  // False without a listener manager.
  bool (*computeLevels)(float pan, float frontRear, float third, const void* panRecord,
                        float* levels) = nullptr;
};

// Every sound the driver has made: a fixed pool of sound blocks, the tracks
// and voices that play them, the live list and the handles that name them.
// A handle is the sound's pool slot (bits 0-8) and a serial (bits 9-30).
class SoundContainer : public Driver::ISoundContainer,
                       public Driver::XA2::IBusMemberSounds,
                       public ITrackEnvironment,
                       public SdMemoryAllocator {
 public:
  // The handle's slot field holds 9 bits.
  static constexpr std::int32_t kMaxSounds = 512;
  static constexpr std::int32_t kSlotBits = 9;
  static constexpr std::int32_t kSlotMask = kMaxSounds - 1;
  static constexpr std::int32_t kMaxSerial = 0x3FFFFF;
  static constexpr std::int32_t kMaxTracksPerSound = 32;
  static constexpr std::size_t kCategoryRecordSize = 124;

  using VoiceCreator = Driver::XA2::IVoice* (*)();
  // Tests hand the container other voices; null: the engine's voices.
  static void SetVoiceCreator(VoiceCreator creator);
  static void SetHooks(const SoundSystemHooks& hooks);
  // The driver's creator: a container of MAX_SOUND sounds (at most 512).
  static Driver::ISoundContainer* Create(const ConfigReader& config);
  // The serial counter and its wrap count (process-wide); tests set them.
  static void SetSerialCounter(std::int32_t counter, std::int32_t wraps);

  explicit SoundContainer(std::int32_t count);
  ~SoundContainer() override;
  SoundContainer(const SoundContainer&) = delete;
  SoundContainer& operator=(const SoundContainer&) = delete;
  using SdMemoryAllocator::operator new;
  using SdMemoryAllocator::operator delete;

  // ISoundContainer.
  void Advance(std::int32_t ms) override;
  void UpdateVoices() override {}
  void UpdateTracks(std::int32_t ms) override;
  void TimerSounds() override {}
  void StopAll(std::int32_t fadeMs) override;
  bool IsIdle() override;
  void PauseAll(bool pause, std::int32_t fadeMs) override;
  std::int32_t GetLiveSoundCount() override;
  bool HasUnfinishedBankSound(std::int32_t bankHandle) override;
  bool HasStreamingBankSound(std::int32_t bankHandle) override;
  void StopBankSounds(std::int32_t bankHandle, std::int32_t fadeMs) override;
  void StopBankSoundsNow(std::int32_t bankHandle) override;
  std::int32_t GetPlayingSoundIds(std::int32_t* ids, std::int32_t capacity) override;
  void RefreshVoices() override;
  std::int32_t CreateSoundFromRecord(Driver::Bank* bank, const std::uint8_t* record, std::int32_t playFlags,
                                     std::uint32_t ownerLow, std::uint32_t ownerHigh) override;
  bool HasStoppingSoundOfBank(std::int32_t bankHandle) override;
  std::int32_t CreateStreamSound(Driver::Bank* bank, std::int32_t playFlags) override;

  // IBusMemberSounds (by handle).
  void SetBusVolume(std::int32_t handle, float volume) override;
  bool IsPlaying(std::int32_t handle) override;
  void Stop(std::int32_t handle, std::int32_t fadeMs) override;
  void Pause(std::int32_t handle, std::int32_t fadeMs) override;
  void Resume(std::int32_t handle, std::int32_t fadeMs) override;

  // ITrackEnvironment.
  bool IsOutputSilent() const override;
  bool IsReverbBypassed() const override;
  float ApplyVolumeCurve(float volume, bool music) const override;
  bool ComputeLevels(float pan, float frontRear, float third, const Driver::XA2::PanRecord& record,
                     float* levels) const override;
  Driver::Bank* FindBankByNumber(std::int32_t number) const override;
  void Report(const char* message) const override;

  // Sound creation and the play rules.
  ISound* CreateSound(Driver::Bank* bank, const std::uint8_t* record, std::int32_t playFlags);
  // category: a copy in which the this-sound and this-bank filters have
  // become an id range. The result 0-5; *replaced set where a rule says so.
  std::int32_t CheckPlayRules(std::uint8_t* category, const std::uint8_t* record, std::uint8_t newKind,
                              const std::uint32_t* ownerKey, bool* replaced);
  void ApplyRuleAction(const std::uint8_t* category, std::int32_t result, RootSound* sound);
  std::int32_t NextSerial();
  SoundTrack* FindFreeTrack();
  bool ReserveTracks(std::int32_t count, SoundTrack** tracks);

  // The live sound a handle names, or null; the container lock must be held
  // for as long as the pointer is used.
  RootSound* Find(std::int32_t handle);
  // The handle a controller command addresses: the sound's active handle
  // when it has one.
  std::int32_t Resolve(std::int32_t handle);
  std::recursive_mutex& GetLock() { return lock_; }

  // The bus a sound is on, as the sounds ask.
  float GetBusVolume(std::int32_t bus) const;
  bool IsBusHeldPaused(std::int32_t bus) const;
  bool IsBusDucked(std::int32_t bus) const;
  bool GetSoundReverbSwitch() const;
  bool IsReverbDucking() const;
  std::int32_t GetVolumeCurve() const;
  // A debug line per started sound: its id, bus and volume.
  void SetPlayLog(bool on) { playLog_ = on; }
  void LogPlay(const RootSound& sound) const;

  std::int32_t GetCapacity() const { return count_; }
  SoundTrack* GetTrackAt(std::int32_t index) const {
    return index >= 0 && index < count_ ? &tracks_[index] : nullptr;
  }

 private:
  // The stand-ins found by Advance (kept to spare an allocation a frame).
  std::vector<RootSound*> delayed_;
  // Live stand-in stream sounds (an overcount only costs a search).
  std::int32_t standIns_ = 0;
  // A stream bank's sound in the pool block: a stream sound for its record,
  // a delayed one without (the bank is not ready); null when refused.
  RootSound* CreateStreamKind(void* block, std::int32_t handle, Driver::Bank* bank,
                              const std::uint8_t* record, std::int32_t playFlags);
  void Destroy(RootSound* sound);
  template <class Visit>
  void ForEachLive(Visit visit);
  void InstallAsBusMembers();
  Driver::BusContainer* Buses() const;

  std::int32_t count_ = 0;
  SoundTrack* tracks_ = nullptr;
  Driver::XA2::IVoice** voices_ = nullptr;
  BlockPool pool_;
  RootSound* slots_[kMaxSounds] = {};
  Driver::BusContainer* buses_ = nullptr;
  IntrusiveList live_;
  mutable std::recursive_mutex lock_;
  bool playLog_ = false;
  bool busesInstalled_ = false;
};

}  // namespace YORB::Ulka::Engine::Sd::Container
