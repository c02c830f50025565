#include "Application/Misc/TalmereSoundModule.h"

#include <chrono>
#include <ctime>

namespace Application::Misc {

namespace {
constexpr std::int32_t kCategoryA = 5;
constexpr std::int32_t kCategoryB = 7;
constexpr float kMusicVolume = 1.0f;
constexpr float kNormalPitch = 1.0f;
constexpr float kFootstepVolume = 1.0f;
constexpr std::uint32_t kFootstepBase = 0x08070002u;
constexpr std::uint32_t kFootstepShoeBase = 0x1A460000u;
constexpr std::uint32_t kShoeClassStride = 9;
// Pitch factors of the first footstep sound by step index.
constexpr float kFootstepFactors[TalmereSoundModule::kFootstepStepCount] = {
    0.0f, 1.0f, 1.0f, 0.87f, 0.87f, 1.38f, 1.45f, 0.73f, 0.73f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
// Base ids of the interface sounds by category.
constexpr std::uint32_t kInterfaceBases[TalmereSoundModule::kInterfaceCategoryCount] = {
    0x035B0000, 0x07FE0000, 0x07FD0000, 0x5B2D0000, 0x5B2E0000, 0x5B2F0000, 0x5B300000, 0x5B310000,
    0x5B320000, 0x5B330000, 0x5B340000, 0x5B350000, 0x5B360000, 0x5B370000, 0x5B380000, 0x5B390000,
    0x5B3A0000, 0x5B3B0000, 0x5B3C0000, 0x5B3D0000, 0x5B3E0000, 0x8A0A0000};
constexpr float kInterfacePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};

std::int64_t MonotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

TalmereSoundModule::TalmereSoundModule(Component::Resource::ResourceModuleInterface* resources,
                                       Component::Sound::ISoundDriver* driver)
    : SoundModule(resources, driver), clock_(&MonotonicMilliseconds) {}

void TalmereSoundModule::Start() {
  ResetBusScales();
}

void TalmereSoundModule::Tick(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  Update();
  // A stopped-and-kept music starts once its fade-out had its time (a clock
  // that went back counts as time passed).
  if (delayedMusic_ != kNoDelayedMusic) {
    const std::int64_t passed = clock_() - nextMusicTime_;
    if (passed > kDelayedStartMs || passed < 0) {
      const std::int32_t number = delayedMusic_;
      delayedMusic_ = kNoDelayedMusic;
      MusicCommand(number, kDelayedStart);
    }
  }
  // A music change that came before the sound system was ready.
  if (heldPending_ && !hold_ && GetDriver() && GetDriver()->IsAvailable()) SetHold(false);
  if (elapsed.IsPositive()) sinceMaster_ += elapsed.GetTicks();
  if (masterPending_ && sinceMaster_ >= kMasterVolumeInterval.GetTicks()) {
    SetMasterVolume(masterVolume_, kMasterVolumeArgument);
    masterPending_ = false;
    sinceMaster_ = 0;
  }
}

bool TalmereSoundModule::StartSound(Component::Sound::Sound* owner, std::uint32_t id, float volume,
                                    std::int32_t fadeMs, const float* position, float pitch) {
  return PlayCached(owner, id, volume, fadeMs, position, pitch);
}

bool TalmereSoundModule::PlaySound(Component::Sound::Sound* sound, std::uint32_t id, float a, std::int32_t b,
                                   const float* position, float c) {
  return PlayCached(sound, id, a, b, position, c);
}

bool TalmereSoundModule::PlayFootstep(const float* position, std::int32_t a, std::int32_t b, std::int32_t c,
                                      std::int32_t d, std::int32_t e, std::int32_t stepIndex, std::int32_t f,
                                      std::int32_t g) {
  if (stepIndex < 0 || stepIndex >= kFootstepStepCount) return false;
  const std::uint32_t first =
      kFootstepBase + static_cast<std::uint32_t>(a * 64 + b * 32 + c * 16 + d * 8 + e);
  if (!PlayCached(&interface_, first, kFootstepVolume, 0, position, kFootstepFactors[stepIndex]))
    return false;
  const std::uint32_t second =
      kFootstepShoeBase + static_cast<std::uint32_t>(f) * kShoeClassStride + static_cast<std::uint32_t>(g);
  return PlayCached(&interface_, second, kFootstepVolume, 0, position, kNormalPitch);
}

void TalmereSoundModule::FadeMasterVolume(float volume) {
  masterVolume_ = volume;
  masterPending_ = true;
}

bool TalmereSoundModule::SetCategoryVolume(std::int32_t category, float volume, std::int32_t fadeMs) {
  if (category != kCategoryA && category != kCategoryB) return false;
  SetBusVolume(category, volume, fadeMs);
  return true;
}

void TalmereSoundModule::PlayMusic(std::uint32_t id, float volume, std::int32_t fadeMs) {
  Component::Sound::Sound& sound = music_[slot_];
  if (musicId_[slot_] == id && sound.IsPlaying()) return;
  sound.StopAndClear();
  musicId_[slot_] = id;
  PlayStream(&sound, id, volume, fadeMs, nullptr, kNormalPitch);
}

void TalmereSoundModule::StopMusic(std::int32_t fadeMs) {
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    if (music_[i].IsPlaying()) music_[i].Stop(fadeMs);
    Stop(&music_[i], musicId_[i], fadeMs);
  }
}

void TalmereSoundModule::FadeOutMusic(std::int32_t fadeMs) {
  if (music_[slot_].IsPlaying()) music_[slot_].Stop(fadeMs);
}

void TalmereSoundModule::SetMusicVolume(float volume, std::int32_t fadeMs) {
  music_[slot_].SetVolume(volume, fadeMs);
}

void TalmereSoundModule::SetHold(bool hold) {
  hold_ = hold;
  if (!hold_ && heldPending_) {
    heldPending_ = false;
    RequestMusic(heldNumber_, heldKind_);
  }
}

std::uint8_t TalmereSoundModule::RequestMusic(std::uint16_t number, std::int8_t kind) {
  const bool ready = GetDriver() && GetDriver()->IsAvailable();
  if (hold_ || !ready) {
    heldPending_ = true;
    heldNumber_ = number;
    heldKind_ = kind;
    return 0;
  }
  const std::uint32_t cue = kMusicCueBase + number;
  switch (kind) {
    case kPlayNow:
      PlayMusic(cue, kMusicVolume, 0);
      return 1;
    case kCrossFade:
      // The old music pauses, so that a switch back resumes it.
      PauseMusic(kMusicFadeMs, Component::Sound::Sound::kPause);
      SwitchSlot();
      PlayMusic(cue, kMusicVolume, kMusicFadeMs);
      return 1;
    case kSwitchBack:
      SwitchSlot();
      if (!music_[slot_].SetPaused(kMusicFadeMs, Component::Sound::Sound::kResume)) {
        PlayMusic(cue, kMusicVolume, kMusicFadeMs);
      }
      return 1;
    case kStopAndKeep:
      FadeOutMusic(kMusicFadeMs);
      nextMusic_ = cue;
      nextMusicTime_ = clock_();
      delayedMusic_ = number;
      return 1;
    default:
      return 0;
  }
}

void TalmereSoundModule::MusicCommand(std::int32_t number, std::int32_t mode) {
  if (mode == kDelayedStart) {
    PlayMusic(kMusicCueBase + static_cast<std::uint32_t>(number), kMusicVolume, kMusicFadeMs);
    return;
  }
  if (number < 0 || number > 0xFFFF || mode < kPlayNow || mode > kStopAndKeep) return;
  RequestMusic(static_cast<std::uint16_t>(number), static_cast<std::int8_t>(mode));
}

bool TalmereSoundModule::PauseMusic(std::int32_t fadeMs, std::int32_t mode) {
  if (mode < Component::Sound::Sound::kToggle || mode > Component::Sound::Sound::kPause) return true;
  return music_[slot_].SetPaused(fadeMs, mode);
}

void TalmereSoundModule::StopAllMusic(std::int32_t fadeMs) {
  StopMusic(fadeMs);
  musicId_[0] = 0;
  musicId_[1] = 0;
}

void TalmereSoundModule::SetMusicClock(MillisecondClock clock) {
  clock_ = clock != nullptr ? clock : &MonotonicMilliseconds;
}

bool TalmereSoundModule::PlaySound(std::uint32_t code) {
  const std::uint32_t category = code / kInterfaceCodeStride;
  if (category >= kInterfaceCategoryCount) return false;
  return PlayCached(&interface_, kInterfaceBases[category] + code % kInterfaceCodeStride, kMusicVolume, 0,
                    kInterfacePosition, kNormalPitch);
}

}  // namespace Application::Misc
