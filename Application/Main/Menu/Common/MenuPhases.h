#pragma once

// The phases the menus make, plugged into the main element in place of its
// built-in stand-ins: the rating screen, the logo, the installer, the demo
// movies, the patch phase and the boot manager. Other ids fall back to the main element's own
// table (benchmark, game, optimisation test, exit, boot).

#include <functional>
#include <memory>

#include "Application/Main/Bootup/BootupServices.h"
#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Menu/Common/PhaseDemo.h"
#include "Application/Main/Menu/Common/PhasePatchManager.h"
#include "Application/Main/Menu/Common/ProgramBootLinks.h"
#include "Application/Main/Menu/Common/StartupMenuHost.h"
#include "Application/Main/Menu/Installer/InstallTitleMenu.h"

namespace Application::Main::Menu::Common {

// What the menu phases are made with; every pointer must outlive the main
// element.
struct MenuPhaseServices {
  StartupMenuHost* host = nullptr;
  Installer::MenuFormLoader forms;
  Installer::InstallTitleMenu::ModuleMaker installModules;
  PatchScreenMaker* patchScreens = nullptr;
  // Makes the demo phase's player, sheet and window.
  std::function<PhaseDemo::Services(Element::TalmereElementContainer&)> demo;
  // Makes the boot manager's services (phases 3 and 4).
  std::function<::Application::Main::Bootup::BootupServices(Element::TalmereElementContainer&)> bootup;
};

// The phase of an id, or null for the main element's own table.
std::unique_ptr<Element::MainElement::PhaseManager> CreateMenuPhase(
    Element::TalmereElementContainer& container, Element::PhaseId id, const MenuPhaseServices& services);

// The program's services over the container: forms from files, the install
// module, the stand-in patch screens, the process's movie player with the
// "_movie" sheet and a toolkit window.
// The boot phases get the lobby over the network module of `links` (or the
// container's) and the login hand-off, which hears the window's messages
// through the container.
MenuPhaseServices MakeProgramMenuPhaseServices(StartupMenuHost& host, ProgramBootLinks links = {});

// Installs the menu phases on the container's main element when it is made.
void InstallMenuPhases(Element::TalmereElementContainer& container, MenuPhaseServices services);

}  // namespace Application::Main::Menu::Common
