#include "Application/Main/Menu/Common/Esrb.h"

#include <cstdio>

#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Menu/Common/StartupMenuHost.h"
#include "Application/Scene/World/LogoTextureRequests.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Menu::Common {

namespace {

using Element::MainElement;
using Element::PhaseId;
using Scene::World::LogoTextureRequests;

constexpr float kScreenShare = 0.6f;
constexpr float kPictureHeight = 318.0f;

MainElement* MainOf(Element::TalmereElementContainer* container) {
  return container != nullptr ? container->GetMainElement() : nullptr;
}

}  // namespace

Esrb::Esrb(Element::TalmereElementContainer* container, StartupMenuHost& host)
    : XamlMenuBase(container), host_(host) {
  for (auto& handler : ignore_) handler.reset(Tovi::MakeHandler(*this, &Esrb::IgnoreInput));
  if (host_.LoadForm(*this, kFormPath)) return;
  // Without a form nothing prepares the logo: it is prepared here, and the
  // phase finishes the screen on its first update, once the switch that made
  // it has completed.
  std::fprintf(stderr, "rating screen: the form %s can't be loaded; going on to the logo\n", kFormPath);
  loadFailed_ = true;
  PrepareLogo();
}

Esrb::~Esrb() {
  if (Tovi::Markup::XamlControlContainer* form = GetForm()) {
    if (Tovi::FrameworkElement* root = form->GetRootWindow()) {
      for (auto& handler : ignore_) root->RemoveHandler(handler.get());
    }
  }
}

std::string Esrb::ScaleText(std::int32_t screenHeight) {
  const float scale = static_cast<float>(screenHeight) * kScreenShare / kPictureHeight;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(scale));
  return text;
}

void Esrb::PrepareLogo() {
  if (MainElement* main = MainOf(GetContainer()))
    main->PreparePhase(PhaseId::kLogo, MainElement::kStartThenResetFade);
}

void Esrb::Finish() {
  if (MainElement* main = MainOf(GetContainer())) main->StartPreparedPhase();
  done_ = true;
}

void Esrb::IgnoreInput(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {}

void Esrb::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  if (Tovi::FrameworkElement* root = form.GetRootWindow()) {
    const Tovi::RoutedEventId ids[] = {Tovi::RoutedEventId::PadChange, Tovi::RoutedEventId::KeyDown,
                                       Tovi::RoutedEventId::MouseDown};
    for (std::size_t i = 0; i < ignore_.size(); ++i) {
      if (const Tovi::RoutedEvent* event = Tovi::RoutedEvents::Get(ids[i]))
        root->AddHandler(*event, *ignore_[i]);
    }
  }
  StartTimer(0, kPeriodMs);
  PrepareLogo();
  host_.GetTextureRequests().Request(LogoTextureRequests::kRating);
  // A form without the picture's border keeps its own scale; the screen
  // still runs its time.
  Tovi::Controls::Border* border = nullptr;
  form.FindName(Yorb::Misc::Utf8String(kBorderName), border);
  if (border == nullptr) {
    std::fprintf(stderr, "rating screen: no %s in the form; the picture keeps its scale\n", kBorderName);
    return;
  }
  const Yorb::Misc::Utf8String scale(ScaleText(host_.GetScreenHeight()).c_str());
  border->SetValueFromString(Yorb::Misc::Utf8String("RenderTransform.ScaleX"), scale);
  border->SetValueFromString(Yorb::Misc::Utf8String("RenderTransform.ScaleY"), scale);
}

void Esrb::OnOpen() {
  opened_ = true;
  if (Tovi::Markup::XamlControlContainer* form = GetForm()) {
    if (Tovi::FrameworkElement* root = form->GetRootWindow()) root->Focus();
  }
}

void Esrb::OnTimer() {
  if (done_ || loadFailed_) return;
  if (!ready_) {
    if (!host_.IsSceneReady() || host_.IsSheetLoading()) return;
    ready_ = true;
    readySince_ = host_.GetTickCount();
  }
  if (ticks_++ == kOpenTick) Open(true);
  if (host_.GetTextureRequests().GetState(LogoTextureRequests::kRating) != LogoTextureRequests::kReady) {
    // A texture that never loads would hold the run here for good.
    if (shownSince_ == 0 && static_cast<std::uint64_t>(host_.GetTickCount()) - readySince_ > kTextureWaitMs) {
      std::fprintf(stderr, "rating screen: the rating texture did not load within %llu ms; going on\n",
                   static_cast<unsigned long long>(kTextureWaitMs));
      Finish();
    }
    return;
  }
  Element::TalmereElementContainer* container = GetContainer();
  const bool fading = container != nullptr && container->IsFading();
  if (!fading && shownSince_ == 0) {
    shownSince_ = host_.GetTickCount();
  } else if (shownSince_ != 0) {
    // Unsigned 64-bit: a count that wrapped past zero ends the wait at once.
    if (static_cast<std::uint64_t>(host_.GetTickCount()) - shownSince_ > kShowMs) Finish();
  }
}

}  // namespace Application::Main::Menu::Common
