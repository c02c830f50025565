#pragma once

#include <cstdint>

#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/DynamicValue.h"
#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// A mixing bus as the bus container addresses it: its number, its
// configuration entry, its volume and its ducking and pause state. The
// voices, members and volume pushes of the numbered buses belong to their
// engine-side classes.
class Bus : public SdMemoryAllocator {
 public:
  Bus(std::int32_t number, const BusEntry& entry) : number_(number), entry_(entry), volume_(1.0f) {}
  virtual ~Bus() = default;
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // Glides to the volume over fadeMs (0: at once).
  virtual void SetVolume(float volume, std::int32_t fadeMs);
  virtual void Update(std::int32_t ms);
  // Recomputes the volume and sends it to the voice.
  virtual void Refresh() {}
  // A sound (by handle) joins the bus.
  virtual void AddMember(std::int32_t soundHandle);

  float GetVolume() const { return volume_.GetValue(); }
  std::int32_t GetNumber() const { return number_; }
  const BusEntry& GetEntry() const { return entry_; }
  bool IsDucked() const { return ducked_; }
  void SetDucked(bool ducked) {
    ducked_ = ducked;
    Refresh();
  }
  bool IsHeldPaused() const { return paused_ && pauseHeld_; }
  std::int32_t GetMemberCount() const { return memberCount_; }
  // The application's integer setting of the bus, kept without effect.
  void SetSetting(std::int32_t value) { setting_ = value; }
  std::int32_t GetSetting() const { return setting_; }

 protected:
  std::int32_t number_;
  BusEntry entry_;
  DynamicValue volume_;
  bool ducked_ = false;
  bool paused_ = false;
  bool pauseHeld_ = false;
  std::int32_t memberCount_ = 0;
  std::int32_t setting_ = 0;
};

// The master bus: bus 0, which the numbered buses feed.
class MasterBus : public Bus {
 public:
  explicit MasterBus(const BusEntry& entry) : Bus(0, entry) {}
  void SetBuses(Bus** buses, std::int32_t count) {
    buses_ = buses;
    busCount_ = count;
  }
  std::int32_t GetBusCount() const { return busCount_; }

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
