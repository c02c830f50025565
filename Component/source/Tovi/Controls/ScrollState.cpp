#include "Component/source/Tovi/Controls/ScrollState.h"

#include "Component/source/Tovi/Controls/IScrollOwner.h"

namespace Tovi::Controls {

float ClampScrollOffset(float offset, float extent, float viewport) {
  if (offset < 0.0f || extent <= viewport || viewport == 0.0f) {
    return 0.0f;
  }
  if (extent <= offset + viewport) {
    return extent - viewport;
  }
  return offset;
}

RectTemplate<float> ScrollState::MakeVisible(const Media::Visual* visual, const RectTemplate<float>& rect) {
  static_cast<void>(visual);
  static_cast<void>(rect);
  return RectTemplate<float>{};
}

void ScrollState::SetHorizontalOffset(float offset) {
  if (scrollOwner_ != nullptr) {
    offset = ClampScrollOffset(offset, extent_.width, scrollOwner_->GetViewportWidth());
  }
  if (offset != offset_.x) {
    offset_.x = offset;
    TellOwner();
  }
}

void ScrollState::SetVerticalOffset(float offset) {
  if (scrollOwner_ != nullptr) {
    offset = ClampScrollOffset(offset, extent_.height, scrollOwner_->GetViewportHeight());
  }
  if (offset != offset_.y) {
    offset_.y = offset;
    TellOwner();
  }
}

void ScrollState::SetViewportHeight(float height) {
  if (height != viewport_.height) {
    viewport_.height = height;
    TellOwner();
  }
}

void ScrollState::SetViewportWidth(float width) {
  if (width != viewport_.width) {
    viewport_.width = width;
    TellOwner();
  }
}

void ScrollState::SetExtentHeight(float height) {
  if (height != extent_.height) {
    extent_.height = height;
    TellOwner();
  }
}

void ScrollState::SetExtentWidth(float width) {
  if (width != extent_.width) {
    extent_.width = width;
    TellOwner();
  }
}

void ScrollState::TellOwner() {
  if (scrollOwner_ != nullptr) {
    scrollOwner_->InvalidateScrollInfo();
  }
}

}  // namespace Tovi::Controls
