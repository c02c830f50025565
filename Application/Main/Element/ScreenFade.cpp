#include "Application/Main/Element/ScreenFade.h"

namespace Application::Main::Element {

void ScreenFade::FadeIn(std::int32_t frames, bool white) {
  white_ = white;
  if (opacity_ <= 0.0f) {
    // Already transparent: hidden at once.
    Reset();
    return;
  }
  target_ = 0.0f;
  step_ = frames > 0 ? 1.0f / static_cast<float>(frames) : 1.0f;
  running_ = true;
  shown_ = true;
}

void ScreenFade::FadeOut(std::int32_t frames, bool white) {
  if (opacity_ >= 1.0f) return;
  white_ = white;
  target_ = 1.0f;
  step_ = frames > 0 ? 1.0f / static_cast<float>(frames) : 1.0f;
  running_ = true;
  shown_ = true;
}

void ScreenFade::Reset() {
  opacity_ = 0.0f;
  target_ = 0.0f;
  step_ = 0.0f;
  running_ = false;
  shown_ = false;
  white_ = false;
}

void ScreenFade::Tick() {
  if (!running_) return;
  if (target_ > opacity_) {
    opacity_ += step_;
    if (opacity_ >= target_) {
      opacity_ = target_;
      running_ = false;
    }
  } else {
    opacity_ -= step_;
    if (opacity_ <= target_) {
      opacity_ = target_;
      running_ = false;
      shown_ = false;
    }
  }
}

}  // namespace Application::Main::Element
