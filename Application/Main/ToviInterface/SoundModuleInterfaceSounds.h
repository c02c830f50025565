#pragma once

// The toolkit's interface sounds through the element container's sound
// module: the host's tick plays the last sound a tick asked for by its code.

#include <cstdint>

#include "Application/Main/ToviInterface/TalmereToviInterface.h"

namespace Application::Misc {
class TalmereSoundModule;
}  // namespace Application::Misc

namespace Application::Main::ToviInterface {

class SoundModuleInterfaceSounds final : public InterfaceSoundPlayer {
 public:
  // The module must outlive the player.
  explicit SoundModuleInterfaceSounds(Misc::TalmereSoundModule& sounds) : sounds_(sounds) {}
  // A negative id names no sound and plays nothing; the module refuses
  // codes past its categories.
  void PlaySound(std::int32_t soundId) override;

 private:
  Misc::TalmereSoundModule& sounds_;
};

}  // namespace Application::Main::ToviInterface
