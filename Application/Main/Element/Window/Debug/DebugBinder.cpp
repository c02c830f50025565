#include "Application/Main/Element/Window/Debug/DebugBinder.h"

namespace Application::Main::Element::Window::Debug {

template class DebugBinderT<Yorb::Misc::Utf8String>;
template class DebugBinderT<float>;
template class DebugBinderT<int>;

Yorb::Misc::Utf8String DebugLabelSpinBinder::GetCurrentLabel() const {
  if (labels_.empty()) {
    return {};
  }
  const int last = static_cast<int>(labels_.size()) - 1;
  int index = *GetValue();
  if (index < 0) {
    index = 0;
  } else if (index > last) {
    index = last;
  }
  return labels_[static_cast<std::size_t>(index)];
}

}  // namespace Application::Main::Element::Window::Debug
