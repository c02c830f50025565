#pragma once

// The full-screen window of plain colour that covers the desktop during
// phase changes and fades it in (to transparent) and out (to opaque). Its
// background colour carries the fade; it draws nothing else. It is built
// shown and opaque black, so the program starts behind a black screen that
// the first fade-in reveals. A fade moves the opacity by 1/frames per timer
// tick (33 ms) from where it stands, so a fade started part-way ends early.
// `covering` tells the container to keep input from what lies below: it is
// set when a fade starts and by Reset, and cleared only when a fade to
// transparent finishes.

#include <cstdint>

#include "Application/Main/Element/TimerEx.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Media/Color.h"

namespace Application::Main::Element {

class FadeWindow : public Tovi::Controls::Window, public TimerEx {
 public:
  // The timer period of a fade, in milliseconds.
  static constexpr ClockTime kFadePeriodMs = 33;
  static constexpr float kDrawOrder = 1.0f;

  FadeWindow(float width, float height);
  ~FadeWindow() override;

  // Towards transparent by 1/frames a tick (0 counts as 1); at opacity 0
  // already it only hides the window.
  void FadeIn(std::int32_t frames, bool white);
  // Towards opaque by 1/frames a tick; at opacity 1 already nothing.
  void FadeOut(std::int32_t frames, bool white);
  // A fade to opaque followed by one back to transparent.
  void FadeOutAndIn(std::int32_t frames, bool white);
  // Stopped, transparent and hidden, but covering until a fade to
  // transparent finishes; the busy flag keeps its value.
  void Reset();

  void OnTimer() override;

  float GetAlpha() const { return alpha_; }
  float GetStep() const { return step_; }
  bool IsBusy() const { return busy_; }
  bool IsCovering() const { return covering_; }
  const Tovi::Media::Color& GetColour() const { return colour_; }

 private:
  void StartFade(std::int32_t frames, bool white, float direction);
  void ApplyColour(const Tovi::Media::Color& colour);

  float alpha_ = 1.0f;
  float step_ = 0.0f;
  bool busy_ = false;
  bool covering_ = false;
  bool autoReverse_ = false;
  Tovi::Media::Color colour_{};
};

}  // namespace Application::Main::Element
