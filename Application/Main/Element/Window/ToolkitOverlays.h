#pragma once

// The element container's fade window and loading-screen form in place of
// its stand-ins: `UseToolkitOverlays` has the container's next
// CreateManagers make the fade window and a `NowLoading` screen driven
// through `NowLoadingOverlay`, on the toolkit's timer pass and host clock;
// `UseToolkitOverlaysOnMainTicks`, the program's, has both tick on the
// container's frame clock once per main tick.

#include <cstdint>

#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/Element/Window/NowLoading.h"

namespace Application::Main::Element {
class TalmereElementContainer;
}

namespace Application::Main::Element::Window {

// The loading-screen form as the container's counted loading screen: the
// count may go below 0 (an unbalanced hide, which a later show only brings
// back), and the screen counts as open (input held back) while the count
// is above 0, also before its form has loaded.
class NowLoadingOverlay final : public LoadingOverlay {
 public:
  // On the container's frame-clock timers when it has them (its clock then
  // times the fade and `clock` is not used), otherwise on the toolkit's
  // timer pass with `clock`.
  explicit NowLoadingOverlay(TalmereElementContainer& container, NowLoading::Clock clock = {});

  void Show(bool animated, bool onlyWhenHidden) override;
  std::int32_t Hide(bool animated, bool onlyWhenShown) override;
  std::int32_t ForceHide(bool animated) override;
  bool IsOpen() const override { return screen_.GetCount() > 0; }
  bool IsAnimated() const override { return animated_; }
  NowLoading& GetScreen() { return screen_; }

 private:
  NowLoading screen_;
  bool animated_ = false;
};

// Makes the container use the fade window and the loading-screen form from
// its next CreateManagers on (`clock`: the loading screen's clock).
void UseToolkitOverlays(TalmereElementContainer& container, NowLoading::Clock clock = {});
// The same, with the fade window's steps and the loading screen's
// one-second fade on the container's frame clock: one step per main tick,
// whatever the host clock does meanwhile.
void UseToolkitOverlaysOnMainTicks(TalmereElementContainer& container);

}  // namespace Application::Main::Element::Window
