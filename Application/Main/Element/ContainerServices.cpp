#include "Application/Main/Element/ContainerServices.h"

namespace Application::Main::Element {

void LoadingScreen::Show(bool animated, bool onlyWhenHidden) {
  if (onlyWhenHidden && count_ > 0) return;
  animated_ = animated;
  ++count_;
}

std::int32_t LoadingScreen::Hide(bool animated, bool onlyWhenShown) {
  if (onlyWhenShown && count_ == 0) return 0;
  animated_ = animated;
  // An unbalanced hide must not leave a negative count that the next show
  // would only bring back to 0, keeping the screen hidden.
  if (count_ > 0) --count_;
  return count_;
}

std::int32_t LoadingScreen::ForceHide(bool animated) {
  count_ = 1;
  return Hide(animated, false);
}

}  // namespace Application::Main::Element
