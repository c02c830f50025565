#include "Application/Main/Element/Phases.h"

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element {

PhaseEsrb::PhaseEsrb(TalmereElementContainer& container) : PhaseManager(container) {
  if (MainElement* main = container.GetMainElement())
    main->PreparePhase(PhaseId::kLogo, MainElement::kStartThenResetFade);
}

void PhaseEsrb::Update() {
  if (done_) return;
  done_ = true;
  if (MainElement* main = GetContainer().GetMainElement()) main->StartPreparedPhase();
}

PhaseLogo::PhaseLogo(TalmereElementContainer& container, int /*menuArgument*/) : PhaseManager(container) {
  // With "gamemode" 2 the menu prepares the boot phase when it opens.
  if (container.GetGameMode() == 2) {
    if (MainElement* main = container.GetMainElement()) main->PreparePhase(PhaseId::kBootup, 0);
  }
}

void PhaseLogo::Start(bool begin) {
  if (begin) started_ = true;
}

void PhaseLogo::Update() {
  // The end is acted on from an update, never from the start: the switch
  // that starts the logo clears the pending phase after the start.
  if (!started_ || done_) return;
  done_ = true;
  OnLogoEnd();
}

void PhaseLogo::OnLogoEnd() {
  MainElement* main = GetContainer().GetMainElement();
  if (main == nullptr) return;
  switch (GetContainer().GetGameMode()) {
    case 2:
      main->StartPreparedPhase();
      break;
    case 3:
      main->RequestPhase(PhaseId::kBenchmark);
      break;
    case 4:
    case 6:
      main->RequestPhase(PhaseId::kBootup);
      break;
    case 5:
      main->RequestPhase(PhaseId::kInstall);
      break;
    default:
      break;
  }
}

PhaseBenchmark::PhaseBenchmark(TalmereElementContainer& container) : PhaseManager(container) {
  container.CreateElementWithId(ElementKind::kBenchmarkManager, kBenchmarkId);
}

PhaseExit::PhaseExit(TalmereElementContainer& container) : PhaseManager(container) {
  container.RequestExit();
}

}  // namespace Application::Main::Element
