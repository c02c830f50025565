#include "src/Sd/Layout/SoundObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Memory/AllocationTag.h"
#include "src/Sd/Driver/Controllers.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Layout/LayoutSoundPort.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundPage.h"
#include "src/Sd/Layout/ToolRecords.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr std::size_t kLocalIdOffset = 6;
constexpr std::size_t kBankIdOffset = 8;
constexpr std::size_t kVolumeSetOffset = 16;
constexpr std::int32_t kVolumeSets = 4;
constexpr std::uint8_t kDeferredStart = 0x20;
constexpr std::size_t kFlags1Offset = 4;
constexpr std::uint16_t kSoundById = 0xFFFF;
constexpr std::int32_t kNoBus = -1;
// The Doppler pitch: a change of distance of 5 units a frame against the
// reference speed.
constexpr double kDopplerReference = 11.333333333333334;
constexpr double kDopplerStep = 5.0;
constexpr float kSpreadLift = 0.1f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr const char* kEndOfObjectText = "[EndOfSoundObject]\n\n";

float Length(const Vec4& v, bool useHeight) {
  const float y = useHeight ? v.y : 0.0f;
  return std::sqrt(v.x * v.x + y * y + v.z * v.z);
}
}  // namespace

void* AllocateLayoutSoundObject(std::size_t size) {
  return SdAllocate(size, {kSoundAlignment, kLayoutSoundObjectCategory});
}

void FreeLayoutSoundObject(void* block) {
  SdFree(block);
}

SoundObject::SoundObject(const void* record, SoundPage* page, std::int32_t id) : page_(page), id_(id) {
  if (record != nullptr) std::memcpy(headerCopy_, record, kHeaderSize);
  active_ = (header_[kFlags1Offset] & kDeferredStart) == 0;
}

SoundObject::~SoundObject() {
  // The driver's sounds take no end observers: every observer hears of the
  // end when the object goes, with or without a voice.
  for (SoundEndObserver*& observer : observers_) {
    if (observer != nullptr) observer->OnSoundEnd(id_);
    observer = nullptr;
  }
  StopSound(stopFade_);
  NotifyToolBase(static_cast<std::int32_t>(ObjectEvent::kDestroyed));
}

std::int32_t SoundObject::GetPageId() const {
  return page_ != nullptr ? page_->GetId() : 0;
}

void SoundObject::SetPausedTimed(bool pause, const SoundTime* fade) {
  SetPaused(pause, fade != nullptr ? TicksToMilliseconds(fade->GetTime()) : 0);
}

bool SoundObject::IsValid() const {
  return voice_ != 0 ? IsVoiceAlive() : !givenUp_;
}

void SoundObject::Release() {
  released_ = true;
  // The voice has no release stage of its own in the driver: it plays out.
  looped_ = false;
}

void SoundObject::SetVolumeOverTime(float volume, std::int32_t fadeMs) {
  volume_ = volume;
  if (ILayoutSoundPort* port = Port(); port != nullptr && IsVoiceAlive())
    port->SetVolume(voice_, volume, fadeMs);
}

void SoundObject::SetVolume(float volume, const SoundTime* fade) {
  SetVolumeOverTime(volume, fade != nullptr ? TicksToMilliseconds(fade->GetTime()) : 0);
}

void SoundObject::SetPitchOverTime(float pitch, std::int32_t fadeMs) {
  pitch_ = pitch;
  if (ILayoutSoundPort* port = Port(); port != nullptr && IsVoiceAlive())
    port->SetPitch(voice_, pitch, fadeMs);
}

void SoundObject::SetPitch(float pitch, const SoundTime* fade) {
  SetPitchOverTime(pitch, fade != nullptr ? TicksToMilliseconds(fade->GetTime()) : 0);
}

void SoundObject::SetHicutScale(float scale) {
  hicutScale_ = scale;
  if (ILayoutSoundPort* port = Port(); port != nullptr && IsVoiceAlive())
    port->SetHicut(voice_, GetHicutGain() * scale);
}

void SoundObject::SetSendLevel(float level) {
  // Kept for the kinds: the driver's sounds take no send level of their own.
  sendLevel_ = std::clamp(level, 0.0f, 1.0f);
}

void SoundObject::Attach(SoundEndObserver* observer) {
  for (SoundEndObserver*& slot : observers_) {
    if (slot == nullptr) {
      slot = observer;
      return;
    }
  }
}

std::uint8_t* SoundObject::WriteToolHeader(ToolRecordHeader* out, std::size_t recordSize) const {
  const LayoutManager* manager = Manager();
  ToolRecordHeader header;
  header.type = static_cast<std::uint16_t>(ToolRecordType::kObjectData);
  header.length = static_cast<std::uint16_t>(recordSize + kToolHeaderSize);
  header.page = static_cast<std::uint32_t>(GetPageId());
  header.object = static_cast<std::uint32_t>(id_);
  *out = SwapToolHeader(header, manager != nullptr && !manager->IsToolByteOrderNative());
  return reinterpret_cast<std::uint8_t*>(out) + kToolHeaderSize;
}

void SoundObject::NotifyToolBase(std::int32_t code) const {
  LayoutManager* manager = Manager();
  if (manager == nullptr || !manager->HasToolEventSender()) return;
  ObjectEventRecord record;
  record.code = static_cast<std::uint16_t>(code);
  record.length = static_cast<std::uint16_t>(sizeof record);
  record.timeMs = GetPerformanceCounterMsec();
  const Vec4 p = GetToolPosition();
  record.position[0] = p.x;
  record.position[1] = p.y;
  record.position[2] = p.z;
  record.soundId = -1;
  if (Driver::ISoundDriver* driver = manager->GetSoundDriver()) {
    Driver::BankController bank = driver->GetBankController(GetBankId());
    if (bank.IsValid()) record.soundId = bank.GetSoundId(GetLocalId());
  }
  record.objectId = id_;
  record.pageId = GetPageId();
  record.kind = GetKind();
  record.bus = static_cast<std::uint16_t>(resolved_ ? bus_ : 0);
  record.committed = committed_ ? 1 : 0;
  manager->SendToolEvent(&record, static_cast<std::int32_t>(sizeof record));
}

std::uint16_t SoundObject::GetLocalId() const {
  std::uint16_t value;
  std::memcpy(&value, header_ + kLocalIdOffset, sizeof value);
  return value;
}

std::int32_t SoundObject::GetBankId() const {
  std::int32_t value;
  std::memcpy(&value, header_ + kBankIdOffset, sizeof value);
  return value;
}

float SoundObject::GetVolumeSetFactor(std::int32_t index) const {
  if (index < 0 || index >= kVolumeSets) return 1.0f;
  float value;
  std::memcpy(&value, header_ + kVolumeSetOffset + sizeof(float) * static_cast<std::size_t>(index),
              sizeof value);
  return value;
}

void SoundObject::SetPaused(bool pause, std::int32_t fadeMs) {
  paused_ = pause;
  if (ILayoutSoundPort* port = Port(); port != nullptr && voice_ != 0 && port->IsAlive(voice_)) {
    if (pause)
      port->Pause(voice_, fadeMs);
    else
      port->Resume(voice_, fadeMs);
  }
}

LayoutManager* SoundObject::Manager() const {
  return page_ != nullptr ? page_->GetManager() : nullptr;
}

ILayoutSoundPort* SoundObject::Port() const {
  const LayoutManager* manager = Manager();
  return manager != nullptr ? manager->GetSoundPort() : nullptr;
}

bool SoundObject::GetBankAndSound(std::int32_t& bank, std::int32_t& sound) const {
  if (GetLocalId() == kSoundById) {
    const LayoutManager* manager = Manager();
    Driver::ISoundDriver* driver = manager != nullptr ? manager->GetSoundDriver() : nullptr;
    std::int32_t handle = 0;
    std::int32_t index = 0;
    if (driver == nullptr || !driver->FindSoundById(GetBankId(), &handle, &index)) return false;
    bank = handle;
    sound = index;
    return true;
  }
  bank = GetBankId();
  sound = GetLocalId();
  return true;
}

bool SoundObject::ResolveSound() {
  resolved_ = false;
  if (!GetBankAndSound(resolvedBank_, resolvedSound_)) return false;
  const LayoutManager* manager = Manager();
  Driver::ISoundDriver* driver = manager != nullptr ? manager->GetSoundDriver() : nullptr;
  if (driver == nullptr) return false;
  Driver::BankController bank = driver->GetBankController(resolvedBank_);
  streamBank_ = bank.IsStreamBank();
  if (!bank.IsReady()) return false;
  const std::int32_t bus = bank.GetSoundBus(resolvedSound_);
  if (bus == kNoBus) return false;
  looped_ = bank.IsSoundLooping(resolvedSound_);
  bus_ = bus;
  resolved_ = true;
  return true;
}

std::int32_t SoundObject::Play(std::int32_t fadeMs, float volume, float startVolume) {
  if (IsVoiceAlive()) return kAlreadyPlaying;
  playRequested_ = true;
  volume_ = volume;
  startVolume_ = startVolume;
  playFade_ = fadeMs;
  active_ = true;
  return kPlayStarted;
}

bool SoundObject::IsVoiceAlive() const {
  ILayoutSoundPort* port = Port();
  return voice_ != 0 && port != nullptr && port->IsAlive(voice_);
}

bool SoundObject::UpdateSound() {
  committed_ = true;
  const LayoutManager* manager = Manager();
  const auto* listeners = manager != nullptr ? manager->GetLayoutListeners() : nullptr;
  discontinuity_ = (listeners != nullptr && listeners->HasActiveChanged()) || moved_ || positioned_;
  moved_ = false;
  positioned_ = false;
  if (givenUp_) return false;
  return IsVoiceAlive();
}

void SoundObject::PushMotionHistory(const Vec4& position) {
  previousPosition_ = position;
  historyCount_ = std::min(historyCount_ + 1, kMaxHistory);
}

float SoundObject::GetDopplerFactor(float dopplerFac, bool useHeight, const Vec4& current) const {
  if (historyCount_ <= 1 || dopplerFac == 0.0f) return 1.0f;
  const double a = Length(previousPosition_, useHeight);
  const double b = Length(current, useHeight);
  const double f =
      dopplerFac * ((a - b) / kDopplerStep + kDopplerReference) / kDopplerReference + (1.0 - dopplerFac);
  return f < 0.0 ? 0.0f : static_cast<float>(f);
}

float SoundObject::ComputeSpread(Vec4& direction, const Vec4& p, float gain, float proximity) {
  auto normalised = [&p]() {
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    return Vec4{p.x * scale, p.y * scale, p.z * scale, 1.0f};
  };
  if (proximity >= 1.0f) {
    direction = Vec4{0.0f, 0.0f, 0.0f, 1.0f};
    gain += kSpreadLift;
  } else if (proximity <= 0.0f) {
    direction = normalised();
  } else {
    const float angle = proximity * kQuarterTurn;
    const Vec4 unit = normalised();
    const float c = std::cos(angle);
    direction = Vec4{unit.x * c, unit.y * c, unit.z * c, 1.0f};
    gain += std::sin(angle) * kSpreadLift;
  }
  return std::min(gain, 1.0f);
}

bool SoundObject::ReadKey(std::string_view key, KeyValues& values) {
  const LayoutManager* manager = Manager();
  return ReadBaseKey(header_, key, values,
                     manager != nullptr ? manager->GetBankIdTranslator() : BankIdTranslator{});
}

void SoundObject::WriteBaseText(std::string& out) const {
  WriteBaseKeys(header_, out);
  out += "\n";
}

void SoundObject::WriteText(std::string& out) const {
  out += kEndOfObjectText;
}

void SoundObject::StartFade(std::int32_t ms, float target, float start) {
  fadeTarget_ = target;
  if (ms <= 0) {
    fadeVolume_ = target;
    fadeLeft_ = 0;
    return;
  }
  fadeVolume_ = start;
  fadeLeft_ = ms;
}

bool SoundObject::Update(std::int32_t elapsedMs) {
  if (fadeLeft_ > 0 && elapsedMs > 0) {
    if (elapsedMs >= fadeLeft_) {
      fadeVolume_ = fadeTarget_;
      fadeLeft_ = 0;
    } else {
      fadeVolume_ +=
          (fadeTarget_ - fadeVolume_) * static_cast<float>(elapsedMs) / static_cast<float>(fadeLeft_);
      fadeLeft_ -= elapsedMs;
    }
  }
  committed_ = false;
  // An inactive (deferred) or paused object asks for no voice this frame.
  return active_ && !paused_;
}

void SoundObject::StopSoundTimed(const SoundTime* fade) {
  StopSound(fade != nullptr ? TicksToMilliseconds(fade->GetTime()) : 0);
}

void SoundObject::StopSound(std::int32_t fadeMs) {
  NotifyToolBase(static_cast<std::int32_t>(ObjectEvent::kVoiceStopped));
  if (ILayoutSoundPort* port = Port(); port != nullptr && voice_ != 0 && port->IsAlive(voice_))
    port->Stop(voice_, fadeMs);
  voice_ = 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
