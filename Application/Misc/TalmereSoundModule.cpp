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
                                       Component::Sound::ISoundDriver* driver,
                                       std::shared_ptr<TalmereMusicState> music)
    : SoundModule(resources, driver),
      state_(music != nullptr ? std::move(music) : std::make_shared<TalmereMusicState>()),
      clock_(&MonotonicMilliseconds) {}

TalmereSoundModule::~TalmereSoundModule() {
  // The caches go with the module: no play may land in a slot afterwards.
  // The music it started stops, and the slots forget its handle, whose
  // driver may go with the module's owner while the state lives on.
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (landing_[slot].waiting) DropLanding(slot);
    state_->WithSlot(slot, [this](TalmereMusicState::Slot& s) {
      if (s.owner != this) return 0;
      s.sound.StopAndClear();
      s.owner = nullptr;
      ++s.generation;
      return 0;
    });
  }
}

void TalmereSoundModule::Start() {
  ResetBusScales();
}

void TalmereSoundModule::Tick(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  Update();
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) Publish(slot);
  // A stopped-and-kept music starts once its fade-out had its time (a clock
  // that went back counts as time passed); the module that takes it starts
  // it.
  if (CanPlay() && state_->GetDelayedMusic() != kNoDelayedMusic) {
    const std::int64_t passed = clock_() - state_->GetDelayStart();
    if (passed > kDelayedStartMs || passed < 0) {
      const std::int32_t number = state_->TakeDelayedMusic();
      if (number != kNoDelayedMusic) MusicCommand(number, kDelayedStart);
    }
  }
  // A music change that came before the sound system was ready (or to a
  // module without one) runs on the first module that can play it.
  if (state_->HasHeldCommand() && state_->IsEnabled() && CanPlay()) {
    const TalmereMusicState::Command held = state_->TakeHeldCommand();
    if (!held.IsNone())
      RequestMusic(static_cast<std::uint16_t>(held.number), static_cast<std::int8_t>(held.mode));
  }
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

std::uint32_t TalmereSoundModule::GetMusicId() const {
  return state_->WithSlot(state_->GetCurrentSlot(), [](const TalmereMusicState::Slot& s) { return s.id; });
}

Component::Sound::Sound TalmereSoundModule::GetMusicSound(std::int32_t slot) const {
  return state_->WithSlot(slot, [](const TalmereMusicState::Slot& s) { return s.sound; });
}

void TalmereSoundModule::DropLanding(std::int32_t slot) {
  Landing& landing = landing_[slot];
  if (landing.sound.GetHandle() != 0) {
    landing.sound.StopAndClear();
  } else {
    Stop(&landing.sound, landing.id, 0);
  }
  landing = Landing{};
}

void TalmereSoundModule::Publish(std::int32_t slot) {
  Landing& landing = landing_[slot];
  if (!landing.waiting) return;
  const bool current = state_->WithSlot(slot, [this, &landing](TalmereMusicState::Slot& s) {
    if (s.generation != landing.generation) return false;
    if (landing.sound.GetHandle() != 0) {
      s.sound = landing.sound;
      s.owner = this;
      landing = Landing{};
    }
    return true;
  });
  // The slot was stopped or given another music while this one loaded.
  if (!current) DropLanding(slot);
}

bool TalmereSoundModule::PlayMusic(std::uint32_t id, float volume, std::int32_t fadeMs) {
  // A module that cannot play leaves what another module plays alone.
  if (!CanPlay()) return false;
  const std::int32_t slot = state_->GetCurrentSlot();
  // This module's music that has started counts as the slot's.
  Publish(slot);
  std::uint64_t generation = 0;
  const bool already = state_->WithSlot(slot, [id, &generation](TalmereMusicState::Slot& s) {
    // A music that loads or has ended is asked for again.
    if (s.id == id && s.sound.IsPlaying()) return true;
    s.sound.StopAndClear();
    s.owner = nullptr;
    s.id = id;
    generation = ++s.generation;
    return false;
  });
  if (already) return true;
  if (landing_[slot].waiting) DropLanding(slot);
  Landing& landing = landing_[slot];
  landing.id = id;
  landing.generation = generation;
  landing.waiting = true;
  if (!PlayStream(&landing.sound, id, volume, fadeMs, nullptr, kNormalPitch)) {
    landing = Landing{};
    // The slot was stopped for it: it holds no music now.
    state_->WithSlot(slot, [generation](TalmereMusicState::Slot& s) {
      if (s.generation == generation) s.id = 0;
      return 0;
    });
    return false;
  }
  // A cached music starts at once.
  Publish(slot);
  return true;
}

void TalmereSoundModule::StopMusic(std::int32_t fadeMs) {
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    // A music of this module that has started fades out with the slot's.
    Publish(slot);
    state_->WithSlot(slot, [fadeMs](TalmereMusicState::Slot& s) {
      if (s.sound.IsPlaying()) s.sound.Stop(fadeMs);
      // A play still loading anywhere is stopped by its module.
      ++s.generation;
      return 0;
    });
    if (landing_[slot].waiting) DropLanding(slot);
  }
}

void TalmereSoundModule::FadeOutMusic(std::int32_t fadeMs) {
  Publish(state_->GetCurrentSlot());
  state_->WithSlot(state_->GetCurrentSlot(), [fadeMs](TalmereMusicState::Slot& s) {
    if (s.sound.IsPlaying()) s.sound.Stop(fadeMs);
    return 0;
  });
}

void TalmereSoundModule::SetMusicVolume(float volume, std::int32_t fadeMs) {
  Publish(state_->GetCurrentSlot());
  state_->WithSlot(state_->GetCurrentSlot(), [volume, fadeMs](TalmereMusicState::Slot& s) {
    s.sound.SetVolume(volume, fadeMs);
    return 0;
  });
}

void TalmereSoundModule::SetHold(bool hold) {
  state_->ExchangeEnabled(!hold);
  if (hold) return;
  const TalmereMusicState::Command held = state_->TakeHeldCommand();
  if (!held.IsNone())
    RequestMusic(static_cast<std::uint16_t>(held.number), static_cast<std::int8_t>(held.mode));
}

std::uint8_t TalmereSoundModule::RequestMusic(std::uint16_t number, std::int8_t kind) {
  // Held while music is disabled, and for the first module that can play
  // (the sound system not ready yet, or a module without a driver).
  if (!state_->IsEnabled() || !CanPlay()) {
    state_->HoldCommand({number, kind});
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
      if (!PauseMusic(kMusicFadeMs, Component::Sound::Sound::kResume)) {
        PlayMusic(cue, kMusicVolume, kMusicFadeMs);
      }
      return 1;
    case kStopAndKeep:
      FadeOutMusic(kMusicFadeMs);
      state_->SetNextMusic(cue);
      state_->SetDelayedMusic(number, clock_());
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
  Publish(state_->GetCurrentSlot());
  return state_->WithSlot(state_->GetCurrentSlot(), [fadeMs, mode](TalmereMusicState::Slot& s) {
    return s.sound.SetPaused(fadeMs, mode);
  });
}

void TalmereSoundModule::StopAllMusic(std::int32_t fadeMs) {
  StopMusic(fadeMs);
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    state_->WithSlot(slot, [](TalmereMusicState::Slot& s) {
      s.id = 0;
      return 0;
    });
  }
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
