#pragma once

#include <cstdint>

#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace XA2 {
class Bus;
class IReverb;
class MasterBusXA2;
}  // namespace XA2

// The master bus (number 0), the numbered buses (1 to the bus count) and the
// reverbs, made once from the configuration. Bus and reverb counts are
// bounded by the entries the configuration has.
class BusContainer : public SdMemoryAllocator {
 public:
  explicit BusContainer(const ConfigReader& config);
  ~BusContainer();
  BusContainer(const BusContainer&) = delete;
  BusContainer& operator=(const BusContainer&) = delete;

  // Bus 0 is the master bus; null for any number that names no bus.
  XA2::Bus* GetBus(std::int32_t number) const;
  XA2::MasterBusXA2* GetMasterBus() const { return master_; }
  bool Is3DBus(std::int32_t number) const;
  std::uint32_t GetBusEntryWord(std::int32_t number) const;
  void Update(std::int32_t ms);
  void SetBusVolume(std::int32_t number, float volume, std::int32_t fadeMs);
  void SetMasterVolume(float volume, std::int32_t fadeMs);
  float GetBusVolume(std::int32_t number) const;
  void AddBusMember(std::int32_t number, std::int32_t soundHandle);
  bool IsBusHeldPaused(std::int32_t number) const;
  void SetBusDucked(std::int32_t number, bool ducked);
  bool IsBusDucked(std::int32_t number) const;
  // The driver's reverb ducking switch, handed to every bus.
  void SetReverbDucking(bool on);
  void RefreshBuses();
  void SetBusSetting(std::int32_t number, std::int32_t value);
  std::int32_t GetBusSetting(std::int32_t number) const;
  // Null for an index outside the reverbs.
  XA2::IReverb* GetReverb(std::int32_t index) const;

  std::int32_t GetBusCount() const { return busCount_; }
  std::int32_t GetReverbCount() const { return reverbCount_; }

 private:
  XA2::MasterBusXA2* master_ = nullptr;
  XA2::Bus** buses_ = nullptr;
  XA2::IReverb** reverbs_ = nullptr;
  std::int32_t busCount_ = 0;
  std::int32_t reverbCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
