#include "Application/Main/Menu/Common/StartupPhases.h"

namespace Application::Main::Menu::Common {

PhaseEsrb::PhaseEsrb(Element::TalmereElementContainer& container, StartupMenuHost& host)
    : PhaseManager(container), menu_(&container, host) {}

void PhaseEsrb::Update() {
  if (menu_.IsLoadFailed() && !menu_.IsDone()) menu_.Finish();
}

void PhaseEsrb::End() {
  menu_.Close();
}

PhaseLogo::PhaseLogo(Element::TalmereElementContainer& container, StartupMenuHost& host,
                     std::int32_t openDelay)
    : PhaseManager(container), menu_(&container, host, openDelay) {}

void PhaseLogo::Start(bool begin) {
  if (begin) menu_.Start();
}

void PhaseLogo::Update() {
  if (menu_.IsLoadFailed() && menu_.IsStarted()) menu_.GoNext();
}

}  // namespace Application::Main::Menu::Common
