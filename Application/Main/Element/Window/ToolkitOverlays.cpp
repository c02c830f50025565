#include "Application/Main/Element/Window/ToolkitOverlays.h"

#include <memory>
#include <utility>

#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element::Window {

NowLoadingOverlay::NowLoadingOverlay(TalmereElementContainer& container, NowLoading::Clock clock)
    : screen_(&container, std::move(clock)) {}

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
  container.SetToolkitOverlays([clock = std::move(clock)](TalmereElementContainer& owner) {
    return std::unique_ptr<LoadingOverlay>(std::make_unique<NowLoadingOverlay>(owner, clock));
  });
}

}  // namespace Application::Main::Element::Window
