#pragma once

// The loading screen: the form "\system\common\NowLoading.form" shown above
// the menus while something loads, faded in and out over one second of wall
// time. Shows and hides are counted so that independent users can overlap;
// the count may go below 0 (an unbalanced hide), and a show then only
// brings it back. The form loads in the background: a show or hide before
// it has loaded only counts, and the load brings the screen up when the
// count is positive by then.

#include <cstdint>
#include <functional>
#include <string_view>

#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"

namespace Tovi {
class FrameworkElement;
}

namespace Application::Main::Element::Window {

class NowLoading : public XamlMenuBase, public TimerEx {
 public:
  static constexpr std::string_view kFormPath = "\\system\\common\\NowLoading.form";
  // The timer period of a fade and the fade's length, in milliseconds.
  static constexpr ClockTime kFadePeriodMs = 33;
  static constexpr double kFadeLengthMs = 1000.0;
  static constexpr float kDrawOrder = 1.0f;

  // Milliseconds of a monotonic clock.
  using Clock = std::function<std::uint64_t()>;

  // Starts loading the form; `clock` defaults to the steady clock.
  explicit NowLoading(TalmereElementContainer* container, Clock clock = {});
  ~NowLoading() override;

  // One more show; nothing when `once` is set and the screen is counted up
  // already. Brings the screen up (fading in with `fade`) when the count
  // becomes positive.
  void Show(bool fade, bool once);
  // One show less; nothing when `onlyIfShown` is set and the count is 0.
  // At 0 the screen goes (fading out with `fade`).
  void Hide(bool fade, bool onlyIfShown);
  // Down whatever the count.
  void ForceHide(bool fade);
  // Counting without a fade: up (opening at a positive count) and down
  // (closing when it was 1).
  void AddShow();
  void RemoveShow();

  bool IsShown() const { return shown_; }
  bool IsFading() const { return fading_; }
  std::int32_t GetCount() const { return count_; }

  void OnTimer() override;

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  Tovi::FrameworkElement* GetRoot() const;
  // Nothing before the form has loaded.
  void SetRootOpacity(float opacity);
  void HideRootWindow();
  std::uint64_t Now() const { return clock_(); }

  Clock clock_;
  std::int32_t count_ = 0;
  std::uint64_t startTick_ = 0;
  bool fading_ = false;
  bool shown_ = false;
};

}  // namespace Application::Main::Element::Window
