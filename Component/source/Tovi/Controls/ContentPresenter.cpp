#include "Component/source/Tovi/Controls/ContentPresenter.h"

namespace Tovi::Controls {

ContentPresenter::~ContentPresenter() {
  Release();
}

void ContentPresenter::Release() {
  FrameworkElement* old = content_;
  const bool owned = owned_;
  content_ = nullptr;
  owned_ = false;
  // An element that left the presenter's children (moved, or destroyed:
  // a dying element leaves its parent's vector) is not touched any more.
  if (old == nullptr || ContainsLogicalChild(old) == nullptr) {
    return;
  }
  if (old->GetVisualParent() == this) {
    RemoveVisualChild(*old);
  }
  if (old->GetLogicalParent() == this) {
    RemoveLogicalChild(*old);
  }
  if (owned) {
    delete old;
  }
}

void ContentPresenter::SetContent(FrameworkElement* element, bool owned) {
  if (element == content_) {
    owned_ = owned;
    return;
  }
  Release();
  content_ = element;
  owned_ = owned;
  if (element != nullptr) {
    AddLogicalChild(*element);
    AddVisualChild(*element);
  }
  InvalidateMeasure();
}

}  // namespace Tovi::Controls
