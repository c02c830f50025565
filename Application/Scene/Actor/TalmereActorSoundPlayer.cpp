#include "Application/Scene/Actor/TalmereActorSoundPlayer.h"

#include "Application/Misc/TalmereSoundModule.h"

namespace Application::Scene::Actor {

bool TalmereActorSoundModulePlayer::RequestLoad(std::uint32_t soundId) {
  return module_.RequestLoad(soundId);
}

bool TalmereActorSoundModulePlayer::Play(Component::Sound::Sound& sound, std::uint32_t soundId, float volume,
                                         std::int32_t fadeMs, const float (&position)[4], float param) {
  return module_.PlaySound(&sound, soundId, volume, fadeMs, position, param);
}

void TalmereActorSoundModulePlayer::Stop(Component::Sound::Sound& sound, std::uint32_t soundId,
                                         std::int32_t fadeMs) {
  module_.Stop(&sound, soundId, fadeMs);
}

}  // namespace Application::Scene::Actor
