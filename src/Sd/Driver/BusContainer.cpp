#include "src/Sd/Driver/BusContainer.h"

#include <algorithm>

#include "src/Sd/Driver/XA2/Bus.h"
#include "src/Sd/Driver/XA2/BusXA2.h"
#include "src/Sd/Driver/XA2/MasterBusXA2.h"
#include "src/Sd/Driver/XA2/ReverbXA2.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

constexpr Memory::AllocationTag kBusArrayTag{kSoundAlignment, kSoundDriverCategory};

template <class T>
T** AllocateArray(std::int32_t count) {
  if (count <= 0) return nullptr;
  auto** array = static_cast<T**>(SdAllocate(sizeof(T*) * static_cast<std::size_t>(count), kBusArrayTag));
  if (array) std::fill(array, array + count, nullptr);
  return array;
}

}  // namespace

BusContainer::BusContainer(const ConfigReader& config) {
  BusEntry masterEntry{static_cast<std::uint8_t>(config.GetSoundCount()), 0, 0, 1, 1, 1};
  master_ = new (kSoundDriverCategory) XA2::MasterBusXA2(masterEntry);
  // Only as many reverbs and buses as there are entries for them.
  reverbCount_ = std::clamp(config.GetReverbCount(), 0, config.GetReverbEntryCount());
  reverbs_ = AllocateArray<XA2::IReverb>(reverbCount_);
  if (!reverbs_) reverbCount_ = 0;
  for (std::int32_t i = 0; i < reverbCount_; ++i) {
    auto* reverb = new (kSoundDriverCategory) XA2::ReverbXA2(i, *config.GetReverbEntry(i));
    if (reverb)
      reverb->SetRefreshBuses([](void* container) { static_cast<BusContainer*>(container)->RefreshBuses(); },
                              this);
    reverbs_[i] = reverb;
  }
  busCount_ = std::clamp(config.GetBusCount(), 0, ConfigReader::kMaxBusEntries);
  buses_ = AllocateArray<XA2::Bus>(busCount_);
  if (!buses_) busCount_ = 0;
  for (std::int32_t i = 0; i < busCount_; ++i) {
    auto* bus = new (kSoundDriverCategory) XA2::BusXA2(i + 1, *config.GetBusEntry(i));
    // Reverb 0's level enters the ducking of every bus.
    if (bus) bus->SetDuckingReverb(GetReverb(0));
    buses_[i] = bus;
  }
  if (master_) master_->SetBuses(buses_, busCount_);
}

BusContainer::~BusContainer() {
  for (std::int32_t i = 0; i < reverbCount_; ++i) {
    if (auto* reverb = static_cast<XA2::ReverbXA2*>(reverbs_[i])) delete reverb;
  }
  for (std::int32_t i = 0; i < busCount_; ++i) delete buses_[i];
  SdFree(reverbs_);
  SdFree(buses_);
  delete master_;
}

XA2::Bus* BusContainer::GetBus(std::int32_t number) const {
  if (number == 0) return master_;
  if (number < 0 || number > busCount_) return nullptr;
  return buses_[number - 1];
}

bool BusContainer::Is3DBus(std::int32_t number) const {
  const XA2::Bus* bus = GetBus(number);
  return bus && bus->GetEntry().Is3D();
}

std::uint32_t BusContainer::GetBusEntryWord(std::int32_t number) const {
  const XA2::Bus* bus = GetBus(number);
  return bus ? bus->GetEntry().GetEntryWord() : 0;
}

void BusContainer::Update(std::int32_t ms) {
  for (std::int32_t i = 0; i < busCount_; ++i) {
    if (buses_[i]) buses_[i]->Update(ms);
  }
  for (std::int32_t i = 0; i < reverbCount_; ++i) {
    if (reverbs_[i]) reverbs_[i]->Update(ms);
  }
  if (master_) master_->Update(ms);
}

void BusContainer::SetBusVolume(std::int32_t number, float volume, std::int32_t fadeMs) {
  if (XA2::Bus* bus = GetBus(number)) bus->SetVolume(volume, fadeMs);
}

void BusContainer::SetMasterVolume(float volume, std::int32_t fadeMs) {
  if (master_) master_->SetVolume(volume, fadeMs);
}

float BusContainer::GetBusVolume(std::int32_t number) const {
  const XA2::Bus* bus = GetBus(number);
  return bus ? bus->GetVolume() : 0.0f;
}

void BusContainer::AddBusMember(std::int32_t number, std::int32_t soundHandle) {
  if (XA2::Bus* bus = GetBus(number)) bus->AddMember(soundHandle);
}

bool BusContainer::IsBusHeldPaused(std::int32_t number) const {
  const XA2::Bus* bus = GetBus(number);
  return bus && bus->IsHeldPaused();
}

void BusContainer::SetBusDucked(std::int32_t number, bool ducked) {
  if (XA2::Bus* bus = GetBus(number)) bus->SetDucked(ducked);
}

bool BusContainer::IsBusDucked(std::int32_t number) const {
  const XA2::Bus* bus = GetBus(number);
  return bus && bus->IsDucked();
}

void BusContainer::SetReverbDucking(bool on) {
  for (std::int32_t i = 0; i < busCount_; ++i) {
    if (buses_[i]) buses_[i]->SetReverbDuckingOn(on);
  }
}

void BusContainer::RefreshBuses() {
  for (std::int32_t i = 0; i < busCount_; ++i) {
    if (buses_[i]) buses_[i]->Refresh();
  }
}

void BusContainer::SetBusSetting(std::int32_t number, std::int32_t value) {
  if (XA2::Bus* bus = GetBus(number)) bus->SetSetting(value);
}

std::int32_t BusContainer::GetBusSetting(std::int32_t number) const {
  const XA2::Bus* bus = GetBus(number);
  return bus ? bus->GetSetting() : 0;
}

XA2::IReverb* BusContainer::GetReverb(std::int32_t index) const {
  if (index < 0 || index >= reverbCount_) return nullptr;
  return reverbs_[index];
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
