#include "Application/Main/Element/FadeWindow.h"

#include "Component/source/Tovi/Enumerations.h"

namespace Application::Main::Element {

namespace {

constexpr float kFadeWindowOpaque = 1.0f;
constexpr float kFadeWindowTransparent = 0.0f;
// Float steps of 1/frames do not sum to exactly 1: an opacity this close to
// its end counts as there, so a fade of n frames ends on its n-th tick.
constexpr float kFadeWindowEndSlack = 1.0e-4f;

float FadeWindowStep(std::int32_t frames) {
  // A frame count of 0 (or less) completes the fade in one tick.
  return 1.0f / static_cast<float>(frames > 0 ? frames : 1);
}

}  // namespace

FadeWindow::FadeWindow(float width, float height) {
  SetIsHitTestVisible(false);
  SetDragMode(Tovi::DragMode::NoDrag);
  SetDrawOrder(kDrawOrder);
  SetFocusableValue(false);
  ApplyColour({kFadeWindowOpaque, 0.0f, 0.0f, 0.0f});
  SetWidth(width);
  SetHeight(height);
  Show(false);
}

FadeWindow::~FadeWindow() {
  StopTimer();
}

void FadeWindow::ApplyColour(const Tovi::Media::Color& colour) {
  colour_ = colour;
  SetBackground(colour_);
}

void FadeWindow::StartFade(std::int32_t frames, bool white, float direction) {
  const float shade = white ? 1.0f : 0.0f;
  ApplyColour({alpha_, shade, shade, shade});
  Show(false);
  StartTimer(0, kFadePeriodMs);
  step_ = direction * FadeWindowStep(frames);
  busy_ = true;
  covering_ = true;
}

void FadeWindow::FadeIn(std::int32_t frames, bool white) {
  if (alpha_ <= kFadeWindowTransparent) {
    Hide();
    return;
  }
  StartFade(frames, white, -1.0f);
}

void FadeWindow::FadeOut(std::int32_t frames, bool white) {
  if (alpha_ >= kFadeWindowOpaque) return;
  StartFade(frames, white, 1.0f);
}

void FadeWindow::FadeOutAndIn(std::int32_t frames, bool white) {
  autoReverse_ = true;
  FadeOut(frames, white);
}

void FadeWindow::Reset() {
  autoReverse_ = false;
  StopTimer();
  alpha_ = kFadeWindowTransparent;
  ApplyColour({0.0f, 0.0f, 0.0f, 0.0f});
  Hide();
  covering_ = true;
}

void FadeWindow::OnTimer() {
  alpha_ += step_;
  if (step_ < 0.0f && alpha_ <= kFadeWindowTransparent + kFadeWindowEndSlack) {
    alpha_ = kFadeWindowTransparent;
    if (autoReverse_) {
      step_ = -step_;
      autoReverse_ = false;
    } else {
      covering_ = false;
      busy_ = false;
      StopTimer();
    }
  } else if (step_ >= 0.0f && alpha_ >= kFadeWindowOpaque - kFadeWindowEndSlack) {
    alpha_ = kFadeWindowOpaque;
    if (autoReverse_) {
      step_ = -step_;
      autoReverse_ = false;
    } else {
      busy_ = false;
      StopTimer();
    }
  }
  ApplyColour({alpha_, colour_.r, colour_.g, colour_.b});
}

}  // namespace Application::Main::Element
