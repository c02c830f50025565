#pragma once

#include <cstdint>
#include <mutex>

#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/DynamicValue.h"
#include "src/Sd/Base/IntrusiveList.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/SoundBlockPool.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

class IReverb;

// What a bus asks of its members' sounds, by the handle of the sound's
// controller; made by the sound container. A bus without one keeps its
// members and sends nothing.
class IBusMemberSounds {
 public:
  virtual ~IBusMemberSounds() = default;
  virtual void SetBusVolume(std::int32_t soundHandle, float volume) = 0;
  virtual bool IsPlaying(std::int32_t soundHandle) = 0;
  virtual void Stop(std::int32_t soundHandle, std::int32_t fadeMs) = 0;
  virtual void Pause(std::int32_t soundHandle, std::int32_t fadeMs) = 0;
  virtual void Resume(std::int32_t soundHandle, std::int32_t fadeMs) = 0;
};

// A mixing bus: its number, its configuration entry, its volume, a parent,
// and the sounds playing on it (a fixed pool of member blocks), which it
// fades, pauses, resumes and stops together. The volume a member gets is the
// bus volume, halved by reverb 0's level while the bus ducks and the driver's
// reverb ducking is on.
class Bus : public SdMemoryAllocator {
 public:
  static constexpr float kDuckingDepth = 0.5f;

  Bus(std::int32_t number, const BusEntry& entry);
  virtual ~Bus();
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // Drops the members whose sounds ended, then follows a volume fade.
  virtual void Update(std::int32_t ms);
  // A sound (by handle) joins the bus and gets the bus volume at once;
  // nothing when the pool is empty.
  virtual void AddMember(std::int32_t soundHandle);
  // Glides to the volume over fadeMs; 0 sets it and sends it at once.
  virtual void SetVolume(float volume, std::int32_t fadeMs);
  virtual void StopAll(std::int32_t fadeMs);
  // Ignored while a held pause lasts, unless this one is held too.
  virtual void PauseAll(std::int32_t fadeMs, bool hold);
  virtual void ResumeAll(std::int32_t fadeMs);
  // Refused when it would close a loop of parents.
  virtual void SetParent(Bus* bus);

  // Sends the volume to every member.
  void ResendVolume();
  void Refresh() { ResendVolume(); }
  // The volume members get now.
  float GetMemberVolume() const;

  void SetMemberSounds(IBusMemberSounds* sounds) { sounds_ = sounds; }
  // Reverb 0 and the driver's ducking switch, read when volumes are sent.
  void SetDuckingReverb(const IReverb* reverb) { duckingReverb_ = reverb; }
  void SetReverbDuckingOn(bool on) { duckingOn_ = on; }

  float GetVolume() const { return volume_.GetValue(); }
  void SetVolumeScale(float scale) { volume_.SetScale(scale); }
  std::int32_t GetNumber() const { return number_; }
  const BusEntry& GetEntry() const { return entry_; }
  Bus* GetParent() const { return parent_; }
  bool IsDucked() const { return ducked_; }
  void SetDucked(bool ducked) {
    ducked_ = ducked;
    ResendVolume();
  }
  bool IsPaused() const { return paused_; }
  bool IsHeldPaused() const { return paused_ && pauseHeld_; }
  std::int32_t GetMemberCount() const;
  std::size_t GetPoolCount() const { return pool_.GetCount(); }
  // The application's integer setting of the bus, kept without effect.
  void SetSetting(std::int32_t value) { setting_ = value; }
  std::int32_t GetSetting() const { return setting_; }

 protected:
  struct Member {
    ListLink link;
    std::int32_t soundHandle;
  };
  // Sends the volume to every member; the bus lock is held.
  void SendVolumeLocked();

  std::int32_t number_;
  BusEntry entry_;
  DynamicValue volume_;
  Bus* parent_ = nullptr;
  BlockPool pool_;
  IntrusiveList members_;
  mutable std::recursive_mutex lock_;
  bool paused_ = false;
  bool pauseHeld_ = false;
  bool ducked_ = false;
  bool duckingOn_ = false;
  const IReverb* duckingReverb_ = nullptr;
  IBusMemberSounds* sounds_ = nullptr;
  std::int32_t setting_ = 0;
};

// The master bus: bus 0, whose volume scales every numbered bus and whose
// stop, pause and resume reach them all.
class MasterBus : public Bus {
 public:
  explicit MasterBus(const BusEntry& entry) : Bus(0, entry) {}
  void SetBuses(Bus** buses, std::int32_t count) {
    buses_ = buses;
    busCount_ = count;
  }
  std::int32_t GetBusCount() const { return busCount_; }

  void Update(std::int32_t ms) override;
  void AddMember(std::int32_t) override {}
  void SetVolume(float volume, std::int32_t fadeMs) override;
  void StopAll(std::int32_t fadeMs) override;
  void PauseAll(std::int32_t fadeMs, bool hold) override;
  void ResumeAll(std::int32_t fadeMs) override;

 protected:
  void ScaleBuses();

 private:
  Bus** buses_ = nullptr;
  std::int32_t busCount_ = 0;
};

// A reverb as its controller reaches it. The operations with a body here
// do nothing (0 and 0.0 answers) in a reverb that has no use for them.
class IReverb {
 public:
  virtual ~IReverb() = default;
  // On: the effect off and the voice silent; off: the effect on at full volume.
  virtual void SetBypass(bool on) = 0;
  virtual bool IsBypassed() const = 0;
  virtual std::int32_t SetLevel(float, std::int32_t) { return 0; }
  virtual float GetLevel() const { return 0.0f; }
  virtual std::int32_t GetIndex() const = 0;
  bool IsIndex(std::int32_t index) const { return index == GetIndex(); }
  // The preset index, 0 to 3.
  virtual std::int32_t GetPreset() const { return 0; }
  // Loads preset 1 to 4; other values are ignored.
  virtual void SetPreset(std::int32_t) {}
  virtual void ApplyDefault(std::int32_t) {}
  // The current preset again.
  virtual void ApplyPreset(std::int32_t) {}
  virtual void Update(std::int32_t) {}
  virtual void SetParameter(float value, std::int32_t kind) = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
