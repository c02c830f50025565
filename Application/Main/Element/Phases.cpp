#include "Application/Main/Element/Phases.h"

#include <cstdio>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/MapLayoutElement.h"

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
  StartPhaseAfterLogo(GetContainer());
}

void StartPhaseAfterLogo(TalmereElementContainer& container) {
  MainElement* main = container.GetMainElement();
  if (main == nullptr) return;
  switch (container.GetGameMode()) {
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

PhaseGame::~PhaseGame() {
  GetContainer().ResetGameWorld();
}

std::array<float, 4> PhaseOptimizeTest::GridPosition(std::int32_t i, std::int32_t j) {
  const double x = static_cast<double>(i) - 2.5 + kOriginX;
  const double z = static_cast<double>(j) + kOriginZ;
  return {static_cast<float>(x), static_cast<float>(kOriginY), static_cast<float>(z), 1.0f};
}

void PhaseOptimizeTest::Update() {
  TalmereElementContainer& container = GetContainer();
  auto* layout = dynamic_cast<MapLayoutElement*>(container.GetMapLayoutElement());
  switch (step_) {
    case 0:
      if (layout == nullptr || layout->IsLoading()) return;
      layout->LoadMap(kTestMap, 0, kTestMapMode);
      step_ = 1;
      return;
    case 1:
      if (layout != nullptr && layout->IsLoading()) return;
      step_ = 2;
      return;
    case 2:
      for (std::int32_t i = 0; i < kGridSide; ++i) {
        for (std::int32_t j = 1; j <= kGridSide; ++j) Spawn(GridPosition(i, j));
      }
      step_ = 3;
      return;
    case 3:
      Spawn({static_cast<float>(kOriginX), static_cast<float>(kOriginY), static_cast<float>(kOriginZ), 1.0f});
      step_ = 4;
      return;
    case 4:
      if (auto* camera = dynamic_cast<CameraElement*>(container.GetCameraElement())) {
        alignas(16) const YORB::Ulka::Engine::Math::Vector position{
            static_cast<float>(kOriginX), static_cast<float>(kOriginY), static_cast<float>(kCameraZ), 1.0f};
        camera->SetPosition(position);
      }
      step_ = kFinalStep;
      return;
    default:
      return;
  }
}

void PhaseOptimizeTest::Spawn(const std::array<float, 4>& position) {
  TalmereElement* character = source_ != nullptr ? source_->MakeCharacter() : nullptr;
  if (character == nullptr) {
    if (!toldNoSource_) {
      std::fprintf(stderr, "optimisation test: no test characters to place; the test runs without them\n");
      toldNoSource_ = true;
    }
    return;
  }
  const std::int32_t spawn = 0;
  character->SendEvent(kSpawnEvent, &spawn, sizeof spawn);
  // The fixed test appearance: every word 0 (the default look).
  constexpr std::size_t kAppearanceWords = 29;
  const std::array<std::uint32_t, kAppearanceWords> appearance{};
  character->SendEvent(kAppearanceEvent, appearance.data(), sizeof appearance);
  character->SendEvent(kPositionEvent, position.data(), sizeof position);
}

PhaseExit::PhaseExit(TalmereElementContainer& container) : PhaseManager(container) {
  container.RequestExit();
}

}  // namespace Application::Main::Element
