#pragma once

// The screen maker of the boot screens: the title (kind 1), the account
// selection (4), the character selection (5), the two deletion screens
// (6, 7) and the character-creation screens (8-11, 13-18). Other kinds
// answer null (the manager skips a screen it can't create).

#include <cstdint>
#include <memory>

namespace Application::Main::Bootup {

class BootupManager;
class PhaseBase;

std::unique_ptr<PhaseBase> MakeBootScreen(std::int32_t kind, BootupManager& owner);

}  // namespace Application::Main::Bootup
