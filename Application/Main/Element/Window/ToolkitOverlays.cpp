#include "Application/Main/Element/Window/ToolkitOverlays.h"

#include <memory>
#include <utility>

#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element::Window {

namespace {

NowLoading::Clock OverlayClock(TalmereElementContainer& container, NowLoading::Clock clock) {
  MainTickTimers* ticks = container.GetOverlayTicks();
  if (ticks == nullptr) return clock;
  return [ticks] { return static_cast<std::uint64_t>(ticks->GetNow()); };
}

}  // namespace

NowLoadingOverlay::NowLoadingOverlay(TalmereElementContainer& container, NowLoading::Clock clock)
    : screen_(&container, OverlayClock(container, std::move(clock))) {
  screen_.UseMainTickTimers(container.GetOverlayTicks());
}

void NowLoadingOverlay::Show(bool animated, bool onlyWhenHidden) {
  animated_ = animated;
  screen_.Show(animated, onlyWhenHidden);
}

std::int32_t NowLoadingOverlay::Hide(bool animated, bool onlyWhenShown) {
  animated_ = animated;
  screen_.Hide(animated, onlyWhenShown);
  return screen_.GetCount();
}

std::int32_t NowLoadingOverlay::ForceHide(bool animated) {
  animated_ = animated;
  screen_.ForceHide(animated);
  return screen_.GetCount();
}

void UseToolkitOverlays(TalmereElementContainer& container, NowLoading::Clock clock) {
  container.SetOverlaysOnMainTicks(false);
  container.SetToolkitOverlays([clock = std::move(clock)](TalmereElementContainer& owner) {
    return std::unique_ptr<LoadingOverlay>(std::make_unique<NowLoadingOverlay>(owner, clock));
  });
}

void UseToolkitOverlaysOnMainTicks(TalmereElementContainer& container) {
  UseToolkitOverlays(container);
  container.SetOverlaysOnMainTicks(true);
}

}  // namespace Application::Main::Element::Window
