#include "Application/Main/Menu/Common/YorbLogoMenu.h"

#include <cstdio>

#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/Phases.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Menu/Common/StartupMenuHost.h"
#include "Application/Scene/World/LogoTextureRequests.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Menu::Common {

namespace {

using Element::MainElement;
using Element::PhaseId;
using Scene::World::LogoTextureRequests;

constexpr std::int32_t kBootGameMode = 2;

}  // namespace

YorbLogoMenu::YorbLogoMenu(Element::TalmereElementContainer* container, StartupMenuHost& host,
                           std::int32_t openDelay)
    : XamlMenuBase(container), host_(host), openDelay_(openDelay) {
  for (auto& handler : press_) handler.reset(Tovi::MakeHandler(*this, &YorbLogoMenu::OnPress));
  if (host_.LoadForm(*this, kFormPath)) return;
  // The logo is skipped; the phase hands over from its first update after
  // the start, never inside the switch that is making it.
  std::fprintf(stderr, "logo: the form %s can't be loaded; skipping the logo\n", kFormPath);
  loadFailed_ = true;
}

YorbLogoMenu::~YorbLogoMenu() {
  RemovePressHandlers();
}

void YorbLogoMenu::RemovePressHandlers() {
  if (!pressHandlersAdded_) return;
  pressHandlersAdded_ = false;
  if (Element::TalmereElementContainer* container = GetContainer()) {
    for (auto& handler : press_) container->RemoveHandler(handler.get());
  }
}

void YorbLogoMenu::Start() {
  if (openDelay_ == 0) Open(true);
  started_ = true;
}

void YorbLogoMenu::GoNext() {
  // A second press (or the end of the ticks after a press) changes nothing.
  if (wentNext_) return;
  Element::TalmereElementContainer* container = GetContainer();
  if (container == nullptr || container->GetMainElement() == nullptr) return;
  wentNext_ = true;
  Element::StartPhaseAfterLogo(*container);
}

void YorbLogoMenu::OnPress(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  GoNext();
}

void YorbLogoMenu::PlayLogoSound(float first) {
  host_.PlaySound(kSoundId, first, 0, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
}

void YorbLogoMenu::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  Element::TalmereElementContainer* container = GetContainer();
  if (container != nullptr && !pressHandlersAdded_) {
    const Tovi::RoutedEventId ids[] = {Tovi::RoutedEventId::PreviewPadChange,
                                       Tovi::RoutedEventId::PreviewKeyDown,
                                       Tovi::RoutedEventId::PreviewMouseDown};
    for (std::size_t i = 0; i < press_.size(); ++i) {
      if (const Tovi::RoutedEvent* event = Tovi::RoutedEvents::Get(ids[i]))
        container->AddHandler(*event, *press_[i]);
    }
    pressHandlersAdded_ = true;
  }
  ticks_ = 0;
  StartTimer(kPeriodMs, kPeriodMs);
  Tovi::FrameworkElement* root = form.GetRootWindow();
  if (root != nullptr) root->Focus();
  if (container != nullptr && container->GetGameMode() == kBootGameMode) {
    if (MainElement* main = container->GetMainElement())
      main->PreparePhase(PhaseId::kBootup, MainElement::kStartAfterFadeIn);
  }
  if (root != nullptr) root->ApplyTemplateTree();
  host_.GetTextureRequests().Request(LogoTextureRequests::kLogoSet);
}

void YorbLogoMenu::OnOpen() {
  opened_ = true;
  if (Tovi::Markup::XamlControlContainer* form = GetForm()) {
    if (Tovi::FrameworkElement* root = form->GetRootWindow()) root->Focus();
  }
}

void YorbLogoMenu::OnTimer() {
  if (loadFailed_) return;
  if (!soundStarted_) {
    PlayLogoSound(0.0f);
    soundStarted_ = true;
  }
  if (!ready_) {
    if (!host_.IsSceneReady() || host_.IsSheetLoading()) return;
    ready_ = true;
  }
  if (!started_) return;
  if (!waiting_) {
    // The wait for the textures counts from when the logo is both ready and
    // started (a logo prepared behind the rating screen is ready early).
    waiting_ = true;
    waitSince_ = host_.GetTickCount();
  }
  if (host_.GetTextureRequests().GetState(LogoTextureRequests::kLogoSet) != LogoTextureRequests::kReady) {
    // Textures that never load would hold the run here for good.
    if (static_cast<std::uint64_t>(host_.GetTickCount()) - waitSince_ > kTextureWaitMs) {
      std::fprintf(stderr, "logo: the logo textures did not load within %llu ms; going on\n",
                   static_cast<unsigned long long>(kTextureWaitMs));
      StopTimer();
      GoNext();
    }
    return;
  }
  const std::int32_t d = ticks_ - openDelay_;
  ++ticks_;
  if (d == 0) {
    Open(true);
    host_.GetTextureRequests().MarkLogoShown();
    PlayLogoSound(1.0f);
  } else if (d == kShowTicks) {
    StopTimer();
    GoNext();
  }
}

}  // namespace Application::Main::Menu::Common
