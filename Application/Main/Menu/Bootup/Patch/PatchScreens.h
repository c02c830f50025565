#pragma once

// The program's patch screens for the patch phase: the background form and
// the patch window over the program's patch services.

#include "Application/Main/Menu/Common/PhasePatchManager.h"

namespace Application::Main::Menu::Bootup::Patch {

Common::PatchScreenMaker& GetProgramPatchScreens();

}  // namespace Application::Main::Menu::Bootup::Patch
