#include "Application/Scene/Actor/Map/Cut/MapCutSound.h"

#include "Application/Misc/TalmereSoundModule.h"
#include "Component/source/Sound/Facade/SoundSystemDriver.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {
constexpr float kNormalPitch = 1.0f;
}  // namespace

MapCutSoundParts::MapCutSoundParts() : driver_(std::make_unique<Component::Sound::SoundSystemDriver>()) {}

MapCutSoundParts::~MapCutSoundParts() = default;

TalmereWorldSetup MapCutSoundParts::WithSoundDriver(TalmereWorldSetup setup) {
  if (setup.soundDriver == nullptr) setup.soundDriver = driver_.get();
  return setup;
}

void MapCutSound::PlayCutMusic(std::int32_t musicId, std::int32_t fade) {
  if (module_ == nullptr || musicId < 0) return;
  auto number = static_cast<std::uint32_t>(musicId);
  if (number >= Misc::TalmereSoundModule::kMusicCueBase) number -= Misc::TalmereSoundModule::kMusicCueBase;
  // A fade crosses over from the music playing; none starts at once. Held
  // until the sound system is there.
  module_->RequestMusic(static_cast<std::uint16_t>(number),
                        fade > 0 ? Misc::TalmereSoundModule::kCrossFade : Misc::TalmereSoundModule::kPlayNow);
}

bool MapCutSound::PlaySound(std::int32_t slot, std::int32_t soundId, float volume, std::int32_t fade, bool,
                            float) {
  if (module_ == nullptr || soundId <= 0) return false;
  const auto id = static_cast<std::uint32_t>(soundId);
  // A negative volume only asks whether the sound is loaded.
  if (volume < 0.0f) return module_->RequestLoad(id);
  Component::Sound::Sound* sound = nullptr;
  if (HasSoundSlot(slot)) {
    sound = &slots_[slot - 1];
    sound->StopAndClear();
  } else {
    sound = &loose_[nextLoose_];
    nextLoose_ = (nextLoose_ + 1) % kLooseSounds;
  }
  // The camera's sounds are heard where the listener is.
  return module_->PlaySound(sound, id, volume, fade, nullptr, kNormalPitch);
}

void MapCutSound::PauseSoundSlot(std::int32_t slot, bool pause, std::int32_t fade) {
  if (!HasSoundSlot(slot)) return;
  slots_[slot - 1].SetPaused(fade,
                             pause ? Component::Sound::Sound::kPause : Component::Sound::Sound::kResume);
}

void MapCutSound::StopSoundSlot(std::int32_t slot, std::int32_t fade) {
  if (!HasSoundSlot(slot)) return;
  if (slots_[slot - 1].IsPlaying()) slots_[slot - 1].Stop(fade);
}

void MapCutSound::SetMasterVolume(float volume, std::int32_t) {
  if (module_ != nullptr) module_->FadeMasterVolume(volume);
}

void MapCutSound::SetCategoryVolume(std::int32_t category, float volume, std::int32_t time) {
  if (module_ != nullptr) module_->SetCategoryVolume(category, volume, time);
}

}  // namespace Application::Scene::Actor::Map::Cut
