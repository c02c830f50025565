// The window's input, layout and command handling.
#include <cstdlib>
#include <string_view>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"

namespace Tovi::Controls {

namespace {

constexpr std::string_view kShowCommand = "ApplicationCommands.Show";
constexpr std::string_view kShowInactiveCommand = "ApplicationCommands.ShowInactive";
constexpr std::string_view kCloseCommand = "ApplicationCommands.Close";
constexpr std::string_view kMoveWindowCommand = "ApplicationCommands.MoveWindow";
constexpr std::string_view kResizeWindowCommand = "ApplicationCommands.ResizeWindow";
constexpr std::string_view kHideCommand = "ApplicationCommands.Hide";
constexpr std::string_view kDestroyWindowCommand = "ApplicationCommands.DestroyWindow";
constexpr std::string_view kInvisibleWindowCommand = "ApplicationCommands.InvisibleWindow";
constexpr std::string_view kShowWindowCommand = "ApplicationCommands.ShowWindow";

using Input::CursorShape;

bool IsSetLength(float value) {
  return value != Window::kAutoLength;
}

// Where an extent of `desired` lands inside [start, start + room) with an
// alignment code (0 start, 1 centre, 2 end, 3 stretch).
float AlignedPosition(float start, float room, float desired, std::uint8_t alignment) {
  switch (alignment) {
    case 1:
      return start + (room - desired) * 0.5f;
    case 2:
      return start + room - desired;
    default:
      return start;
  }
}

// The sizing cursor of a border's edges; false inside the border.
bool EdgeCursor(std::uint32_t edges, CursorShape& shape) {
  switch (edges) {
    case Window::kEdgeLeft:
    case Window::kEdgeRight:
      shape = CursorShape::kSizeWE;
      return true;
    case Window::kEdgeTop:
    case Window::kEdgeBottom:
      shape = CursorShape::kSizeNS;
      return true;
    case Window::kEdgeLeft | Window::kEdgeTop:
    case Window::kEdgeRight | Window::kEdgeBottom:
      shape = CursorShape::kSizeNWSE;
      return true;
    case Window::kEdgeTop | Window::kEdgeRight:
    case Window::kEdgeLeft | Window::kEdgeBottom:
      shape = CursorShape::kSizeNESW;
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- hit testing ---

bool Window::ContainsPoint(const Point& point) const {
  Point local = point;
  for (const Media::Visual* node = this; node != nullptr; node = node->GetVisualParent()) {
    local.x -= node->GetVisualOffset().x;
    local.y -= node->GetVisualOffset().y;
  }
  RectTemplate<float> area{0.0f, 0.0f, GetActualWidth(), GetActualHeight()};
  if (HasVisualClip()) {
    area = IntersectRects(area, GetVisualClip());
  }
  return local.x >= area.x && local.y >= area.y && local.x < area.x + area.width &&
         local.y < area.y + area.height;
}

InputElement* Window::InputHitTest(const Point& point, bool& stop) {
  // A window takes the pointer only inside its own rectangle, so the
  // elements of the windows elsewhere are not searched at all.
  if (!IsDesktop() && !ContainsPoint(point)) {
    return nullptr;
  }
  InputElement* hit = ContentControl::InputHitTest(point);
  if (GetModalTarget() == this) {
    return hit;
  }
  // A window behind a modal window swallows the pointer.
  if (hit != nullptr) {
    stop = true;
  }
  return nullptr;
}

InputElement* Window::InputHitTest(const Point& point) {
  bool stop = false;
  return InputHitTest(point, stop);
}

std::uint32_t Window::HitTestResizeBorder(const Point& point) const {
  if (GetResizeMode() == ResizeMode::NoResize) {
    return 0;
  }
  const float width = GetActualWidth();
  const float height = GetActualHeight();
  if (point.x < 0.0f || point.y < 0.0f || point.x >= width || point.y >= height) {
    return 0;
  }
  Thickness border = GetSkinPadding();
  if (border == Thickness{}) {
    const float side = kDefaultResizeBorder * GetSkinScale();
    border = Thickness{side, side, side, side};
  }
  std::uint32_t edges = 0;
  if (point.x < border.left) {
    edges |= kEdgeLeft;
  }
  if (point.y < border.top) {
    edges |= kEdgeTop;
  }
  if (point.x >= width - border.right) {
    edges |= kEdgeRight;
  }
  if (point.y >= height - border.bottom) {
    edges |= kEdgeBottom;
  }
  if (!IsSetLength(GetWidth()) || GetMinWidth() == GetMaxWidth()) {
    edges &= ~(kEdgeLeft | kEdgeRight);
  }
  if (!IsSetLength(GetHeight()) || GetMinHeight() == GetMaxHeight()) {
    edges &= ~(kEdgeTop | kEdgeBottom);
  }
  return edges;
}

// --- the mouse ---

Point Window::GetPointerPosition(const RoutedEventArgs& args) const {
  const Input::MouseDevice* device = nullptr;
  if (const auto* mouse = dynamic_cast<const Input::MouseInputEventArgs*>(&args)) {
    device = mouse->device;
  } else if (const auto* button = dynamic_cast<const MouseButtonInputEventArgs*>(&args)) {
    device = button->device;
  }
  return device != nullptr ? device->GetPosition(this) : Point{};
}

void Window::UpdateCursor(CursorShape shape) {
  // By the shape's place in the table: a move sets the cursor again and
  // again, and names would be compared each time.
  const char* name = Input::GetCursorShapeName(shape);
  SetCursorByShape(static_cast<std::int32_t>(shape), name);
  lastCursor_ = name;
}

CursorShape Window::RestingCursor() const {
  return IsDesktop() || GetDragMode() == DragMode::NoDrag ? CursorShape::kArrow : CursorShape::kHand;
}

void Window::OnMouseLeftButtonDown(RoutedEventArgs& args) {
  ContentControl::OnMouseLeftButtonDown(args);
  if (args.IsHandled() || args.source != static_cast<Object*>(this)) {
    return;
  }
  pressPosition_ = GetPointerPosition(args);
  resizeEdges_ = HitTestResizeBorder(pressPosition_);
  CaptureMouse();
  if (resizeEdges_ == 0 && GetDragMode() != DragMode::NoDrag) {
    stateBits_ |= kDragging;
  }
}

void Window::OnMouseMove(RoutedEventArgs& args) {
  ContentControl::OnMouseMove(args);
  if (args.source != static_cast<Object*>(this)) {
    return;
  }
  const float scale = GetLayoutScale();
  const Point at = GetPointerPosition(args);
  CursorShape cursor = RestingCursor();
  std::uint32_t edges = 0;
  if (IsMouseCaptured() && (stateBits_ & kDragging) != 0) {
    // Through the slots' setters, so the move queues the location and the
    // arrangement like any other write.
    SetLeft(GetLeft() + (at.x - pressPosition_.x) / scale);
    SetTop(GetTop() + (at.y - pressPosition_.y) / scale);
    cursor = CursorShape::kHandGrab;
  } else if (IsMouseCaptured() && resizeEdges_ != 0) {
    edges = resizeEdges_;
    resizeStart_ = Size{GetActualWidth() / scale, GetActualHeight() / scale};
    resizeSize_ = resizeStart_;
    if (IsSetLength(GetWidth()) && (edges & (kEdgeLeft | kEdgeRight)) != 0) {
      const float delta = (at.x - pressPosition_.x) / scale;
      resizeSize_.width += (edges & kEdgeLeft) != 0 ? -delta : delta;
      resizeSize_.width = resizeSize_.width < 0.0f ? 0.0f : resizeSize_.width;
      stateBits_ |= kResized;
      SetWidth(resizeSize_.width);
    }
    if (IsSetLength(GetHeight()) && (edges & (kEdgeTop | kEdgeBottom)) != 0) {
      const float delta = (at.y - pressPosition_.y) / scale;
      resizeSize_.height += (edges & kEdgeTop) != 0 ? -delta : delta;
      resizeSize_.height = resizeSize_.height < 0.0f ? 0.0f : resizeSize_.height;
      stateBits_ |= kResized;
      SetHeight(resizeSize_.height);
    }
  } else if (!IsMouseCaptured()) {
    edges = HitTestResizeBorder(at);
  }
  EdgeCursor(edges, cursor);
  UpdateCursor(cursor);
  args.handled = 1;
}

void Window::OnMouseLeftButtonUp(RoutedEventArgs& args) {
  ContentControl::OnMouseLeftButtonUp(args);
  if (args.source != static_cast<Object*>(this)) {
    return;
  }
  UpdateCursor(RestingCursor());
  if (IsMouseCaptured()) {
    ReleaseMouseCapture();
  }
  stateBits_ &= static_cast<std::uint8_t>(~kDragging);
  resizeEdges_ = 0;
  args.handled = 1;
}

// --- input gating ---

bool Window::GateInput(RoutedEventArgs& args) {
  if (GetToviIsEnableInput()) {
    return false;
  }
  args.handled = 1;
  args.stop = true;
  return true;
}

void Window::OnPreviewPadChange(RoutedEventArgs& args) {
  GateInput(args);
  ContentControl::OnPreviewPadChange(args);
}

void Window::OnPreviewMouseWheel(RoutedEventArgs& args) {
  GateInput(args);
  ContentControl::OnPreviewMouseWheel(args);
}

void Window::OnPreviewMouseMove(RoutedEventArgs& args) {
  GateInput(args);
  ContentControl::OnPreviewMouseMove(args);
}

void Window::OnPreviewKeyUp(RoutedEventArgs& args) {
  GateInput(args);
  ContentControl::OnPreviewKeyUp(args);
}

void Window::OnPreviewKeyDown(RoutedEventArgs& args) {
  GateInput(args);
  ContentControl::OnPreviewKeyDown(args);
}

void Window::OnPreviewMouseDown(RoutedEventArgs& args) {
  GateInput(args);
  ContentControl::OnPreviewMouseDown(args);
}

void Window::OnPreviewMouseUp(RoutedEventArgs& args) {
  if (!GetToviIsEnableInput()) {
    args.handled = 1;
  }
  ContentControl::OnPreviewMouseUp(args);
}

void Window::OnPreviewMouseEnter(RoutedEventArgs& args) {
  GateInput(args);
  // IsMouseOver follows the pointer whether input is on or not.
  UIElement::OnPreviewMouseEnter(args);
}

void Window::OnPreviewMouseLeave(RoutedEventArgs& args) {
  GateInput(args);
  UpdateCursor(CursorShape::kArrow);
  UIElement::OnPreviewMouseLeave(args);
}

// --- focus ---

void Window::OnPreviewGotKeyboardFocus(RoutedEventArgs& args) {
  ContentControl::OnPreviewGotKeyboardFocus(args);
  // Every element lies in the desktop: the windows below it redirect the
  // focus, the desktop itself does not.
  const auto* change = dynamic_cast<const KeyboardFocusChangedEventArgs*>(&args);
  if (IsDesktop() || change == nullptr || change->newFocus == nullptr ||
      !InputElement::IsInputAncestorOf(this, change->newFocus)) {
    return;
  }
  if (IsInitialized()) {
    UpdateModalRegistration(true);
  }
  Window* target = GetModalTarget();
  if (target != nullptr && target != this) {
    BringForwardAndFocus(*target);
    args.handled = 1;
  }
}

void Window::OnIsKeyboardFocusWithinChanged(bool within) {
  isActive_.Set(within, Internal);
  ContentControl::OnIsKeyboardFocusWithinChanged(within);
  if (within && !GetLogicalFocus().IsEmpty()) {
    const Yorb::Misc::Utf8String& path = GetLogicalFocus();
    if (auto* element = dynamic_cast<InputElement*>(
            FindNameByPath(std::string_view(path.GetBuffer(), path.GetByteLength()), true, nullptr))) {
      element->MoveFocus(kFocusSelfRequest);
    }
  }
  ReleaseMouseCapture();
}

// --- dispatch and commands ---

void Window::InvokeEvent(RoutedEventArgs& args) {
  ContentControl::InvokeEvent(args);
  // A stopped route reaches no owner (a handler may have destroyed this
  // window).
  if (args.stop) {
    return;
  }
  // The id first: every event of a route passes here, the table look-up
  // only confirms the one registered event.
  const RoutedEvent* event = args.routedEvent;
  const bool executed = event == nullptr
                            ? RoutedEvents::Get(RoutedEventId::Executed) == nullptr
                            : static_cast<RoutedEventId>(event->GetId()) == RoutedEventId::Executed &&
                                  event == RoutedEvents::Get(RoutedEventId::Executed);
  if (executed) {
    if (Window* owner = GetOwner()) {
      owner->InvokeEvent(args);
    }
  }
}

std::unique_ptr<Markup::XamlControlContainer> Window::LoadWindowMarkup(const Yorb::Misc::Utf8String& name) {
  // The name comes from a command parameter: only a name that stays inside
  // the toolkit's root is read.
  const Yorb::Misc::Utf8String path = Utility::GetFullPath(name);
  if (path.IsEmpty()) {
    DebugPrint(__FILE__, __LINE__, __func__, "window markup outside the toolkit root refused: %s",
               name.GetBuffer());
    return nullptr;
  }
  return Markup::XamlReader::LoadFromFile(path);
}

void Window::ShowWindowMarkup(const Yorb::Misc::Utf8String& name) {
  std::unique_ptr<Markup::XamlControlContainer> loaded = LoadWindowMarkup(name);
  if (loaded == nullptr) {
    return;
  }
  loaded->Show();
  loadedMarkup_.push_back(std::move(loaded));
}

void Window::OnExecuted(RoutedEventArgs& args) {
  ContentControl::OnExecuted(args);
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (args.stop || args.IsHandled() || executed == nullptr || executed->command == nullptr) {
    return;
  }
  ElementCommand& command = *executed->command;
  const std::string_view name = command.GetCommandName();
  const auto step = [&command] { return std::atoi(command.GetParameterText().GetBuffer()); };
  if (name == kShowCommand) {
    ShowCore(true, false);
  } else if (name == kShowInactiveCommand) {
    ShowCore(true, true);
  } else if (name == kCloseCommand) {
    Close();
  } else if (name == kMoveWindowCommand) {
    switch (step()) {
      case 0:
        SetLeft(GetLeft() - 1.0f);
        break;
      case 1:
        SetTop(GetTop() - 1.0f);
        break;
      case 2:
        SetLeft(GetLeft() + 1.0f);
        break;
      case 3:
        SetTop(GetTop() + 1.0f);
        break;
      default:
        break;
    }
  } else if (name == kResizeWindowCommand) {
    switch (step()) {
      case 0:
        SetWidth(GetWidth() - 1.0f);
        break;
      case 1:
        SetHeight(GetHeight() - 1.0f);
        break;
      case 2:
        SetWidth(GetWidth() + 1.0f);
        break;
      case 3:
        SetHeight(GetHeight() + 1.0f);
        break;
      default:
        break;
    }
  } else if (name == kHideCommand) {
    Hide();
  } else if (name == kDestroyWindowCommand) {
    DestroyDeferred();
  } else if (name == kInvisibleWindowCommand) {
    ClearVisibleFlag();
    SetVisibility(Visibility::Hidden);
  } else if (name == kShowWindowCommand) {
    ShowWindowMarkup(command.GetParameterText());
  } else {
    return;
  }
  args.handled = 1;
}

// --- layout ---

void Window::UpdateLayout(bool visible) {
  if (visible && showDepth_ == 0 && !IsDesktop() && GetLogicalParent() == nullptr &&
      DesktopState::Get().desktop != nullptr) {
    ShowCore(true, false);
  }
  if (visibleFlag_ != nullptr) {
    *visibleFlag_ = visible;
  }
  ContentControl::UpdateLayout(visible);
  if (GetIsModal() && visible) {
    FocusModalWindow();
  }
}

Size Window::MeasureCore(const Size& available) {
  const Size desired = ContentControl::MeasureCore(available);
  if ((stateBits_ & kResized) == 0) {
    return desired;
  }
  const Thickness& padding = GetSkinPadding();
  if (IsSetLength(GetWidth())) {
    const float width = desired.width - padding.left - padding.right;
    const float shrink = resizeStart_.width - width;
    float left = GetLeft();
    const auto alignment = GetHorizontalAlignment();
    if ((resizeEdges_ & kEdgeLeft) != 0) {
      if (alignment == HorizontalAlignment::Left) {
        left += shrink;
      } else if (alignment == HorizontalAlignment::Center) {
        left += shrink * 0.5f;
      }
    } else if ((resizeEdges_ & kEdgeRight) != 0) {
      if (alignment == HorizontalAlignment::Right) {
        left -= shrink;
      } else if (alignment == HorizontalAlignment::Center) {
        left -= shrink * 0.5f;
      }
      pressPosition_.x = width;
    }
    SetLeft(left);
  }
  if (IsSetLength(GetHeight())) {
    const float height = desired.height - padding.top - padding.bottom;
    const float shrink = resizeStart_.height - height;
    float top = GetTop();
    const auto alignment = GetVerticalAlignment();
    if ((resizeEdges_ & kEdgeTop) != 0) {
      if (alignment == VerticalAlignment::Top) {
        top += shrink;
      } else if (alignment == VerticalAlignment::Center) {
        top += shrink * 0.5f;
      }
    } else if ((resizeEdges_ & kEdgeBottom) != 0) {
      if (alignment == VerticalAlignment::Bottom) {
        top -= shrink;
      } else if (alignment == VerticalAlignment::Center) {
        top -= shrink * 0.5f;
      }
      pressPosition_.y = height;
    }
    SetTop(top);
  }
  stateBits_ &= static_cast<std::uint8_t>(~kResized);
  return desired;
}

void Window::ArrangeCore(const RectTemplate<float>& finalRect) {
  const float scale = GetLayoutScale();
  RectTemplate<float> rect = finalRect;
  rect.x += GetLeft() * scale;
  rect.y += GetTop() * scale;
  const auto horizontal = static_cast<std::uint8_t>(GetHorizontalAlignment());
  const auto vertical = static_cast<std::uint8_t>(GetVerticalAlignment());
  const auto startupHorizontal = static_cast<std::uint8_t>(GetToviStartupHorizontalAlignment());
  const auto startupVertical = static_cast<std::uint8_t>(GetToviStartupVerticalAlignment());
  if ((stateBits_ & kStartupAlignment) != 0 &&
      (horizontal != startupHorizontal || vertical != startupVertical)) {
    const Size& desired = GetDesiredSize();
    const float dx = AlignedPosition(rect.x, rect.width, desired.width, startupHorizontal) -
                     AlignedPosition(rect.x, rect.width, desired.width, horizontal);
    const float dy = AlignedPosition(rect.y, rect.height, desired.height, startupVertical) -
                     AlignedPosition(rect.y, rect.height, desired.height, vertical);
    left_.Set(dx / scale, Internal);
    top_.Set(dy / scale, Internal);
    rect.x += dx;
    rect.y += dy;
    stateBits_ &= static_cast<std::uint8_t>(~kStartupAlignment);
  }
  rect.x += GetToviLeftOffset() * scale;
  rect.y += GetToviTopOffset() * scale;
  ContentControl::ArrangeCore(rect);
}

}  // namespace Tovi::Controls
