#include <algorithm>

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"
#include "Component/source/Tovi/DocumentModel/TextDocument.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/UIElement.h"

namespace Tovi::Controls::Primitives {

namespace {

// An offset kept inside 0 .. extent - viewport; 0 when there is no viewport
// or it holds the whole extent.
float ClampTextOffset(float offset, float viewport, float extent) {
  if (offset < 0.0f || viewport == 0.0f || viewport >= extent) {
    return 0.0f;
  }
  return std::min(offset, extent - viewport);
}

}  // namespace

// --- the viewer ---

TextBoxBase::TextBoxScrollViewer::TextBoxScrollViewer(TextBoxBase& owner) : owner_(owner) {
  BuildTypePath<TextBoxScrollViewer>("TextBoxScrollViewer");
  SetCanContentScroll(false, Local, true);
}

TextBoxBase::TextBoxScrollViewer::~TextBoxScrollViewer() = default;

// --- the text area ---

TextBoxBase::TextBoxScrollInfo::TextBoxScrollInfo(TextBoxBase& owner, IScrollOwner* scrollOwner)
    : owner_(owner), scrollOwner_(scrollOwner) {
  BuildTypePath<TextBoxScrollInfo>("TextBoxScrollInfo");
  SetFocusable(false);
  SetCursorByName("IBeam");
  AddVisualChild(caret_);
  AddLogicalChild(caret_);
}

TextBoxBase::TextBoxScrollInfo::~TextBoxScrollInfo() {
  if (IsMouseCaptured()) {
    ReleaseMouseCapture();
  }
}

float TextBoxBase::TextBoxScrollInfo::ClampViewportWidth() const {
  return scrollOwner_ != nullptr ? scrollOwner_->GetViewportWidth() : viewportWidth_;
}

float TextBoxBase::TextBoxScrollInfo::ClampViewportHeight() const {
  return scrollOwner_ != nullptr ? scrollOwner_->GetViewportHeight() : viewportHeight_;
}

void TextBoxBase::TextBoxScrollInfo::InvalidateOwner() {
  if (scrollOwner_ != nullptr) {
    scrollOwner_->InvalidateScrollInfo();
  }
}

void TextBoxBase::TextBoxScrollInfo::LineDown() {
  owner_.LineDown();
}

void TextBoxBase::TextBoxScrollInfo::LineLeft() {
  owner_.LineLeft();
}

void TextBoxBase::TextBoxScrollInfo::LineRight() {
  owner_.LineRight();
}

void TextBoxBase::TextBoxScrollInfo::LineUp() {
  owner_.LineUp();
}

void TextBoxBase::TextBoxScrollInfo::PageDown() {
  owner_.PageDown();
}

void TextBoxBase::TextBoxScrollInfo::PageLeft() {
  owner_.PageLeft();
}

void TextBoxBase::TextBoxScrollInfo::PageRight() {
  owner_.PageRight();
}

void TextBoxBase::TextBoxScrollInfo::PageUp() {
  owner_.PageUp();
}

RectTemplate<float> TextBoxBase::TextBoxScrollInfo::MakeVisible(const Media::Visual* visual,
                                                                const RectTemplate<float>& rect) {
  static_cast<void>(visual);
  static_cast<void>(rect);
  return RectTemplate<float>{};
}

void TextBoxBase::TextBoxScrollInfo::SetHorizontalOffset(float offset) {
  const float clamped = ClampTextOffset(offset, ClampViewportWidth(), extentWidth_);
  if (clamped == horizontalOffset_) {
    return;
  }
  horizontalOffset_ = clamped;
  InvalidateOwner();
  InvalidateVisual();
  caret_.InvalidateVisual();
}

void TextBoxBase::TextBoxScrollInfo::SetVerticalOffset(float offset) {
  const float clamped = ClampTextOffset(offset, ClampViewportHeight(), extentHeight_);
  if (clamped == verticalOffset_) {
    return;
  }
  verticalOffset_ = clamped;
  InvalidateOwner();
  InvalidateVisual();
  caret_.InvalidateVisual();
}

void TextBoxBase::TextBoxScrollInfo::SetViewportHeight(float height) {
  if (height != viewportHeight_) {
    viewportHeight_ = height;
    InvalidateOwner();
  }
}

void TextBoxBase::TextBoxScrollInfo::SetViewportWidth(float width) {
  if (width != viewportWidth_) {
    viewportWidth_ = width;
    InvalidateOwner();
  }
}

void TextBoxBase::TextBoxScrollInfo::SetExtentWidth(float width) {
  if (width != extentWidth_) {
    extentWidth_ = width;
    InvalidateOwner();
  }
}

void TextBoxBase::TextBoxScrollInfo::SetExtentHeight(float height) {
  if (height != extentHeight_) {
    extentHeight_ = height;
    InvalidateOwner();
  }
}

void TextBoxBase::TextBoxScrollInfo::SetCaretEnabled(bool enabled) {
  InvalidateMeasure();
  caretEnabled_ = enabled;
}

void TextBoxBase::TextBoxScrollInfo::SetCaretVisible(bool visible) {
  caret_.SetVisibility(visible && caretEnabled_ ? Visibility::Visible : Visibility::Hidden);
}

void TextBoxBase::TextBoxScrollInfo::SetWrap(bool wrap) {
  wrap_ = wrap;
  InvalidateMeasure();
}

void TextBoxBase::TextBoxScrollInfo::SetCaretRect(const RectTemplate<float>& rect) {
  if (rect == caretRect_) {
    return;
  }
  const float scale = GetLayoutScale();
  caretRect_ = rect;
  if (scale != 0.0f) {
    caretRect_.height = rect.height / scale;
  }
  const Thickness& margin = caret_.GetMargin();
  caret_.SetMargin(Thickness{caretRect_.x, caretRect_.y, margin.right, margin.bottom});
  caret_.SetWidth(caretRect_.width);
  caret_.SetHeight(caretRect_.height);
  caret_.InvalidateVisual();
}

Size TextBoxBase::TextBoxScrollInfo::MeasureOverride(const Size& available) {
  caret_.Measure(available);
  DocumentModel::TextDocument* document = owner_.GetDocument();
  if (document == nullptr) {
    return Size{extentWidth_, extentHeight_};
  }
  const float caretWidth = caretRect_.width;
  if (available.width == kUnsetSize) {
    // The unwrapped text: the document this one presents, when it has one.
    if (DocumentModel::TextDocument* source = document->GetSourceDocument()) {
      document = source;
    }
  } else if (wrap_) {
    document->SetLayoutWidth(available.width - caretWidth);
  }
  // The caret's width keeps a caret after the longest line inside the extent.
  return Size{document->GetMaxLineWidth() + caretWidth, document->GetTextHeight()};
}

void TextBoxBase::TextBoxScrollInfo::OnRender(DrawingContext& context) {
  owner_.RenderText(context);
}

bool TextBoxBase::TextBoxScrollInfo::PointerPosition(const RoutedEventArgs& args, Point& out) const {
  const Input::MouseDevice* device = nullptr;
  if (const auto* button = dynamic_cast<const MouseButtonInputEventArgs*>(&args)) {
    device = button->device;
  } else if (const auto* input = dynamic_cast<const Input::MouseInputEventArgs*>(&args)) {
    device = input->device;
  }
  if (device == nullptr) {
    return false;
  }
  out = device->GetPosition(this);
  return true;
}

void TextBoxBase::TextBoxScrollInfo::OnMouseDown(RoutedEventArgs& args) {
  const bool handledBefore = args.IsHandled() || args.WasHandledBefore();
  FrameworkElement::OnMouseDown(args);
  if (handledBefore) {
    return;
  }
  CaptureMouse();
  Point point;
  if (PointerPosition(args, point)) {
    owner_.MoveCaretToPoint(point);
  }
}

void TextBoxBase::TextBoxScrollInfo::OnMouseUp(RoutedEventArgs& args) {
  FrameworkElement::OnMouseUp(args);
  if (IsMouseCaptured()) {
    ReleaseMouseCapture();
  }
}

void TextBoxBase::TextBoxScrollInfo::OnMouseMove(RoutedEventArgs& args) {
  FrameworkElement::OnMouseMove(args);
  if (!IsMouseCaptured()) {
    return;
  }
  Point point;
  if (PointerPosition(args, point)) {
    owner_.SelectToPoint(point);
  }
}

}  // namespace Tovi::Controls::Primitives
