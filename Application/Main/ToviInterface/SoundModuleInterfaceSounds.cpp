#include "Application/Main/ToviInterface/SoundModuleInterfaceSounds.h"

#include "Application/Misc/TalmereSoundModule.h"

namespace Application::Main::ToviInterface {

void SoundModuleInterfaceSounds::PlaySound(std::int32_t soundId) {
  if (soundId < 0) return;
  static_cast<void>(sounds_.PlaySound(static_cast<std::uint32_t>(soundId)));
}

}  // namespace Application::Main::ToviInterface
