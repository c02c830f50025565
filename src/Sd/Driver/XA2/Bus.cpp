#include "src/Sd/Driver/XA2/Bus.h"

#include <algorithm>
#include <cstddef>

#include "src/Sd/Driver/XA2/ReverbXA2.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

constexpr std::size_t kMemberBlockSize = 32;
constexpr std::size_t kMemberBlockAlignment = 16;
constexpr Memory::AllocationTag kMemberPoolTag{kSoundAlignment, kSoundDriverCategory};

std::uint32_t MemberFadeWord(std::int32_t fadeMs) {
  return static_cast<std::uint32_t>(fadeMs) & DynamicValue::kDurationMask;
}

}  // namespace

Bus::Bus(std::int32_t number, const BusEntry& entry) : number_(number), entry_(entry), volume_(1.0f) {
  static_assert(sizeof(Member) <= kMemberBlockSize);
  const std::size_t capacity = std::max<std::size_t>(entry.capacity, 1);
  // A 3D bus holds twice its sounds (a positional sound may briefly have a
  // fading twin); the others one spare.
  const std::size_t blocks = entry.Is3D() ? 2 * capacity : capacity + 1;
  pool_.Create(kMemberBlockSize, blocks, kMemberPoolTag, kMemberBlockAlignment, true);
  members_.Init(static_cast<std::ptrdiff_t>(offsetof(Member, link)));
}

Bus::~Bus() {
  std::lock_guard guard(lock_);
  while (void* element = members_.First()) {
    members_.Remove(element);
    pool_.Push(element);
  }
}

float Bus::GetMemberVolume() const {
  float factor = 1.0f;
  if (ducked_ && duckingOn_ && duckingReverb_) factor = 1.0f - kDuckingDepth * duckingReverb_->GetLevel();
  return volume_.GetValue() * factor;
}

void Bus::SendVolumeLocked() {
  if (!sounds_) return;
  const float volume = GetMemberVolume();
  for (void* element = members_.First(); element; element = members_.Next(element))
    sounds_->SetBusVolume(static_cast<Member*>(element)->soundHandle, volume);
}

void Bus::ResendVolume() {
  std::lock_guard guard(lock_);
  SendVolumeLocked();
}

std::int32_t Bus::GetMemberCount() const {
  std::lock_guard guard(lock_);
  return members_.Count();
}

void Bus::Update(std::int32_t ms) {
  std::lock_guard guard(lock_);
  if (sounds_) {
    for (void* element = members_.First(); element;) {
      if (sounds_->IsPlaying(static_cast<Member*>(element)->soundHandle)) {
        element = members_.Next(element);
        continue;
      }
      void* next = members_.Remove(element);
      pool_.Push(element);
      element = next;
    }
  }
  if (volume_.IsChanging()) {
    volume_.Advance(ms);
    SendVolumeLocked();
  }
}

void Bus::AddMember(std::int32_t soundHandle) {
  std::lock_guard guard(lock_);
  void* block = pool_.Pop();
  if (!block) return;
  auto* member = new (block) Member{};
  member->soundHandle = soundHandle;
  members_.PushBack(member);
  if (sounds_) sounds_->SetBusVolume(soundHandle, GetMemberVolume());
}

void Bus::SetVolume(float volume, std::int32_t fadeMs) {
  if (fadeMs > 0) {
    volume_.SetTarget(volume, MemberFadeWord(fadeMs));
    return;
  }
  volume_.SetImmediate(volume);
  ResendVolume();
}

void Bus::StopAll(std::int32_t fadeMs) {
  std::lock_guard guard(lock_);
  if (sounds_) {
    for (void* element = members_.First(); element; element = members_.Next(element))
      sounds_->Stop(static_cast<Member*>(element)->soundHandle, fadeMs);
  }
  paused_ = false;
}

void Bus::PauseAll(std::int32_t fadeMs, bool hold) {
  if (IsHeldPaused() && !hold) return;
  std::lock_guard guard(lock_);
  if (sounds_) {
    for (void* element = members_.First(); element; element = members_.Next(element))
      sounds_->Pause(static_cast<Member*>(element)->soundHandle, fadeMs);
  }
  paused_ = true;
  pauseHeld_ = hold;
}

void Bus::ResumeAll(std::int32_t fadeMs) {
  std::lock_guard guard(lock_);
  if (sounds_) {
    for (void* element = members_.First(); element; element = members_.Next(element))
      sounds_->Resume(static_cast<Member*>(element)->soundHandle, fadeMs);
  }
  paused_ = false;
  pauseHeld_ = false;
}

void Bus::SetParent(Bus* bus) {
  // Refused when this bus is the new parent or one of its ancestors.
  for (const Bus* walk = bus; walk; walk = walk->parent_) {
    if (walk == this) return;
  }
  parent_ = bus;
}

void MasterBus::ScaleBuses() {
  const float scale = volume_.GetValue();
  for (std::int32_t i = 0; i < busCount_; ++i) {
    if (buses_[i]) buses_[i]->SetVolumeScale(scale);
  }
}

void MasterBus::Update(std::int32_t ms) {
  if (!volume_.IsChanging()) return;
  volume_.Advance(ms);
  ScaleBuses();
}

void MasterBus::SetVolume(float volume, std::int32_t fadeMs) {
  if (fadeMs > 0) {
    volume_.SetTarget(volume, MemberFadeWord(fadeMs));
    return;
  }
  volume_.SetImmediate(volume);
  ScaleBuses();
}

void MasterBus::StopAll(std::int32_t fadeMs) {
  for (std::int32_t i = 0; i < busCount_; ++i) {
    if (buses_[i]) buses_[i]->StopAll(fadeMs);
  }
  paused_ = false;
}

void MasterBus::PauseAll(std::int32_t fadeMs, bool hold) {
  if (IsHeldPaused() && !hold) return;
  for (std::int32_t i = 0; i < busCount_; ++i) {
    if (buses_[i]) buses_[i]->PauseAll(fadeMs, hold);
  }
  paused_ = true;
  pauseHeld_ = hold;
}

void MasterBus::ResumeAll(std::int32_t fadeMs) {
  for (std::int32_t i = 0; i < busCount_; ++i) {
    if (buses_[i]) buses_[i]->ResumeAll(fadeMs);
  }
  paused_ = false;
  pauseHeld_ = false;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
