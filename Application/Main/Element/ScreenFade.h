#pragma once

// The full-screen fade without a window to draw it: an opacity that moves
// towards transparent (fade in) or opaque (fade out) by 1/frames per main
// tick, in black or white, running and blocking input while it moves. The
// container uses it only without the toolkit overlays (the program has the
// fade window): tests of the phase machine that need no toolkit form use
// it as the fade window's double; it starts transparent.

#include <cstdint>

namespace Application::Main::Element {

class ScreenFade {
 public:
  void FadeIn(std::int32_t frames, bool white);
  void FadeOut(std::int32_t frames, bool white);
  // Timer stopped, transparent, colour 0, hidden.
  void Reset();
  // One timer tick.
  void Tick();

  bool IsRunning() const { return running_; }
  bool IsBlockingInput() const { return running_; }
  bool IsShown() const { return shown_; }
  bool IsWhite() const { return white_; }
  float GetOpacity() const { return opacity_; }

 private:
  float opacity_ = 0.0f;
  float target_ = 0.0f;
  float step_ = 0.0f;
  bool running_ = false;
  bool shown_ = false;
  bool white_ = false;
};

}  // namespace Application::Main::Element
