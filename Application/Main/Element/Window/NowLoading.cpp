#include "Application/Main/Element/Window/NowLoading.h"

#include <chrono>
#include <utility>

#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window {

namespace {

std::uint64_t NowLoadingSteadyMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

NowLoading::NowLoading(TalmereElementContainer* container, Clock clock)
    : XamlMenuBase(container), clock_(clock ? std::move(clock) : Clock(&NowLoadingSteadyMs)) {
  LoadForm(Yorb::Misc::Utf8String(kFormPath.data(), static_cast<int>(kFormPath.size())));
  Close();
}

NowLoading::~NowLoading() {
  StopTimer();
}

Tovi::FrameworkElement* NowLoading::GetRoot() const {
  return GetForm() != nullptr ? GetForm()->GetRootWindow() : nullptr;
}

void NowLoading::SetRootOpacity(float opacity) {
  if (Tovi::FrameworkElement* root = GetRoot(); root != nullptr) root->SetVisualOpacity(opacity);
}

void NowLoading::HideRootWindow() {
  if (auto* window = dynamic_cast<Tovi::Controls::Window*>(GetRoot()); window != nullptr) {
    window->Hide();
  } else if (GetForm() != nullptr) {
    GetForm()->Hide();
  }
}

void NowLoading::Show(bool fade, bool once) {
  if (count_ > 0 && once) return;
  ++count_;
  fading_ = fade;
  if (count_ <= 0) return;
  if (fade) {
    startTick_ = Now();
    StartTimer(0, kFadePeriodMs);
    Open(true);
    SetRootOpacity(0.0f);
  } else {
    StopTimer();
    Open(true);
    SetRootOpacity(1.0f);
  }
  shown_ = true;
}

void NowLoading::Hide(bool fade, bool onlyIfShown) {
  if (count_ == 0 && onlyIfShown) return;
  --count_;
  fading_ = fade;
  if (count_ != 0) return;
  if (fade) {
    StartTimer(0, kFadePeriodMs);
    startTick_ = Now();
    Open(true);
    SetRootOpacity(1.0f);
  } else {
    StopTimer();
    // Also forgets an open asked for while the form was loading.
    ForgetOpenRequest();
    Close();
    SetRootOpacity(0.0f);
    shown_ = false;
  }
}

void NowLoading::ForceHide(bool fade) {
  count_ = 1;
  Hide(fade, false);
}

void NowLoading::AddShow() {
  if (++count_ > 0) {
    Open(true);
    shown_ = true;
  }
}

void NowLoading::RemoveShow() {
  if (count_-- == 1) {
    ForgetOpenRequest();
    Close();
    shown_ = false;
  }
}

void NowLoading::OnFormLoaded(Tovi::Markup::XamlControlContainer& /*form*/) {
  Tovi::FrameworkElement* root = GetRoot();
  if (root == nullptr) return;
  root->SetIsHitTestVisible(false);
  root->SetDrawOrder(kDrawOrder);
  if (count_ <= 0) {
    // Shows and hides that came during the load cancelled out (or a hide
    // fade was asked for): the screen stays down.
    ForgetOpenRequest();
    StopTimer();
    fading_ = false;
    shown_ = false;
    root->SetVisualOpacity(0.0f);
    HideRootWindow();
    return;
  }
  // A show came during the load: the menu base carries out its open next,
  // and a running fade-in carries on from its start.
  root->SetVisualOpacity(IsTimerRunning() ? 0.0f : 1.0f);
  shown_ = true;
}

void NowLoading::OnTimer() {
  if (GetRoot() == nullptr) return;
  const auto elapsed = static_cast<std::int64_t>(Now() - startTick_);
  const double t = static_cast<double>(elapsed) / kFadeLengthMs;
  float opacity = 0.0f;
  if (count_ > 0) {
    opacity = static_cast<float>(t);
    if (t > 1.0) {
      opacity = 1.0f;
      StopTimer();
      fading_ = false;
    }
  } else {
    opacity = static_cast<float>(1.0 - t);
    if (1.0 - t < 0.0) {
      opacity = 0.0f;
      StopTimer();
      fading_ = false;
      HideRootWindow();
      shown_ = false;
    }
  }
  SetRootOpacity(opacity);
}

}  // namespace Application::Main::Element::Window
