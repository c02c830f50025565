#include "Component/source/Tovi/Controls/DesktopWindow.h"

#include <array>

#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/Cursor.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/Input/MouseElement.h"
#include "Component/source/Tovi/Markup/FramePassMarkup.h"
#include "Component/source/Tovi/Markup/ToolkitShutdownSteps.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/SharedStringPool.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToolkitShutdown.h"

namespace Tovi::Controls {

DesktopWindow::DesktopWindow() {
  InputElement::SetThreadDesktop(this);
  DesktopState& state = DesktopState::Get();
  state.desktopExists = true;
  BuildTypePath<DesktopWindow>("DesktopWindow");
  // The process's markup loader lives as long as the desktop; its results
  // reach the UI thread through the desktop's frame.
  Markup::XamlReaderAsync::Create();
  Markup::InstallFramePassMarkup();
  DependencyPropertyInfoBase::CloseRegistration();
  SetValueFromString("FocusManager.IsFocusScope", Yorb::Misc::Utf8String("False"), Local);
  FocusManager::SetIsFocusScope(this, false);
  SetRoutedInputEventInactive(true);
  state.desktop = this;
  SetToviStyleControlName(Yorb::Misc::Utf8String("DesktopWindow"));
  SetBackground(Media::kNotSetColor);
  SetContent(nullptr);
  SetTemplate(nullptr);
  SetIsTabStop(true);
  Focus();
  SetResizeMode(ResizeMode::NoResize);
  SetDragMode(DragMode::NoDrag);
  // The frame pass arranges the windows in the logical size and tells the
  // windows that moved.
  FramePassHooks& hooks = InstallThreadContext().GetFramePassHooks();
  hooks.desktopExtent = [](const DependencyObject& root) {
    const auto* desktop = dynamic_cast<const DesktopWindow*>(&root);
    if (desktop == nullptr) {
      return DesktopExtent{};
    }
    return DesktopExtent{desktop->GetWidth(), desktop->GetHeight(), desktop->GetLayoutScale()};
  };
  InstallFramePassHook();
  // Every frame pass drops the font stores no family uses any more.
  Media::InstallFramePassFonts();
}

DesktopWindow::~DesktopWindow() {
  ReleaseOwnedElements();
  anchors_.reset();
  cursors_.reset();
  order_.clear();
  popupOrder_.clear();
  topFirst_.clear();
  DesktopState& state = DesktopState::Get();
  if (state.desktop == this) {
    state.desktop = nullptr;
    state.desktopExists = false;
  }
  if (InputElement::GetDesktopRoot() == static_cast<InputElement*>(this)) {
    InputElement::SetThreadDesktop(nullptr);
    if (ThreadContext* context = GetThreadContext()) {
      context->GetFramePassHooks().desktopExtent = nullptr;
      context->GetFramePassHooks().processLocationQueue = nullptr;
      context->GetFramePassHooks().deliverLoadedMarkup = nullptr;
      // At the teardown nothing reads attached values any more.
      if (IsShuttingDown()) {
        context->ClearAttachedValues();
      }
    }
    Markup::XamlReaderAsync::Delete();
  }
  // At the end of the toolkit's life the string pool forgets its texts;
  // copies still held stay readable until their holders let go. The colour
  // table stays until the process ends: objects that outlive the desktop
  // still hand their colours back.
  if (IsShuttingDown()) {
    ClearSharedStringPool();
  }
}

void DesktopWindow::ReleaseOwnedElements() {
  // The pointer and anchor elements belong to the desktop; the teardown may
  // have deleted them already (their thread state then answers null).
  for (FrameworkElement* element : {static_cast<FrameworkElement*>(GetMouseElement()),
                                    static_cast<FrameworkElement*>(GetAnchorElement())}) {
    if (element != nullptr && element->GetVisualParent() == this && element->IsDeleteOnRelease()) {
      delete element;
    }
  }
}

DesktopWindow* DesktopWindow::GetInstance() {
  return dynamic_cast<DesktopWindow*>(DesktopState::Get().desktop);
}

Input::MouseElement* DesktopWindow::GetMouseElement() {
  return Input::Mouse::GetMouseElement();
}

Input::AnchorElement* DesktopWindow::GetAnchorElement() {
  return Input::AnchorElement::Get();
}

void DesktopWindow::Initialize() {
  if (IsInitialized()) {
    return;
  }
  UpdateLayout(IsVisible());
  const Yorb::Misc::Utf8String styleFile(kDefaultStyleFile);
  if (Input::MouseElement* mouse = Input::Mouse::CreateMouseElement(styleFile)) {
    if (mouse->GetVisualParent() == nullptr) {
      AddVisualChild(*mouse);
      AddLogicalChild(*mouse);
      mouse->SetDeleteOnRelease(true);
    }
  }
  if (Input::AnchorElement* anchor = Input::AnchorElement::Create(styleFile)) {
    if (anchor->GetVisualParent() == nullptr) {
      AddVisualChild(*anchor);
      AddLogicalChild(*anchor);
      anchor->SetDeleteOnRelease(true);
    }
  }
  cursors_ = std::make_unique<Input::Cursors>();
  anchors_ = std::make_unique<Input::Anchors>();
  SetValueFromString("Cursor", Yorb::Misc::Utf8String("Arrow"), Local);
  Input::Mouse::SetCursor(cursors_->Get(Input::CursorShape::kArrow));
  Input::AnchorElement::SetAnchor(nullptr);
  Window::Initialize();
}

// --- size and scale ---

void DesktopWindow::ApplyLogicalSize() {
  const float scale = GetLayoutScale();
  SetWidth(logicalSize_.width / scale);
  SetHeight(logicalSize_.height / scale);
}

void DesktopWindow::SetLogicalSize(float width, float height) {
  logicalSize_ = Size{width, height};
  ApplyLogicalSize();
}

namespace {

// Every control below `element` builds its font again at the new scale.
void ReapplyFonts(FrameworkElement& element) {
  for (FrameworkElement* child : element.GetLogicalChildVector()) {
    if (auto* control = dynamic_cast<Control*>(child)) {
      control->OnLayoutScaleChanged();
    }
    ReapplyFonts(*child);
  }
}

}  // namespace

void DesktopWindow::SetLayoutScale(float first, float second, float third) {
  const std::array<float, 3> factors{first, second, third};
  const bool changed = DesktopState::Get().scaleFactors != factors;
  DesktopState::Get().scaleFactors = factors;
  if (changed) {
    // The host makes its fonts for the display's scale.
    Media::RecreateAllFonts();
  }
  InvalidateLayoutScales();
  if (HasDrawingContext()) {
    GetDrawingContext()->SetLayoutScale(second, first);
  }
  ReapplyFonts(*this);
  UpdateScaledSizes();
  InvalidateLayoutTree();
}

void DesktopWindow::UpdateScaledSizes() {
  ApplyLogicalSize();
  Window::UpdateScaledSizes();
}

void DesktopWindow::OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) {
  if (context != nullptr) {
    SetLayoutScale(GetLayoutScale(), GetSkinScale(), GetMarginScale());
  }
  Window::OnDrawingContextAttached(context, previous);
}

void DesktopWindow::RenderPendingVisuals() {
  UIElement::RenderPendingVisuals();
}

// --- the window order ---

void DesktopWindow::SetWindowOrder(Window& window, float key) {
  RemoveWindow(window);
  order_.emplace(key, &window);
  RebuildTopFirst();
}

void DesktopWindow::RemoveWindow(const Window& window) {
  for (auto at = order_.begin(); at != order_.end(); ++at) {
    if (at->second == &window) {
      order_.erase(at);
      RebuildTopFirst();
      return;
    }
  }
}

void DesktopWindow::EnterPopupOrder(FrameworkElement& popup, float order) {
  LeavePopupOrder(popup);
  popupOrder_.emplace(order, &popup);
  RebuildTopFirst();
}

void DesktopWindow::LeavePopupOrder(const FrameworkElement& popup) {
  for (auto at = popupOrder_.begin(); at != popupOrder_.end(); ++at) {
    if (at->second == &popup) {
      popupOrder_.erase(at);
      RebuildTopFirst();
      return;
    }
  }
}

void DesktopWindow::RebuildTopFirst() {
  topFirst_.clear();
  auto window = order_.rbegin();
  auto popup = popupOrder_.rbegin();
  // Both maps from the highest key down; at equal keys the popups come
  // first, as a popup is drawn over the window it belongs to.
  while (window != order_.rend() || popup != popupOrder_.rend()) {
    if (popup != popupOrder_.rend() && (window == order_.rend() || popup->first >= window->first)) {
      topFirst_.push_back(HitTarget{nullptr, popup->second});
      ++popup;
    } else {
      topFirst_.push_back(HitTarget{window->second, nullptr});
      ++window;
    }
  }
}

InputElement* DesktopWindow::InputHitTest(const Point& point) {
  // By index: the list is read afresh at each step.
  for (std::size_t i = 0; i < topFirst_.size(); ++i) {
    const HitTarget target = topFirst_[i];
    if (target.popup != nullptr) {
      // A closed popup is hidden and takes no pointer.
      if (target.popup->GetVisibility() != Visibility::Visible) {
        continue;
      }
      if (InputElement* hit = target.popup->InputHitTest(point)) {
        return hit;
      }
      continue;
    }
    bool stop = false;
    InputElement* hit = target.window->InputHitTest(point, stop);
    if (stop) {
      return nullptr;
    }
    if (hit != nullptr) {
      return hit;
    }
  }
  return this;
}

// --- children ---

bool DesktopWindow::AddChild(UIElement* element) {
  // Only a desktop that is the top of its visual tree deletes its visual
  // children with itself; one placed inside another element declines and
  // attaches nothing, so the element stays with whoever handed it over
  // instead of hanging on as a logical child nobody deletes.
  if (element == nullptr || GetVisualParent() != nullptr) {
    return false;
  }
  AddVisualChild(*element);
  element->SetDeleteOnRelease(true);
  auto* framework = dynamic_cast<FrameworkElement*>(element);
  if (GetLogicalParent() == nullptr && framework != nullptr) {
    AddLogicalChild(*framework);
  }
  return true;
}

void DesktopWindow::AddChildUnowned(UIElement* element) {
  if (element == nullptr) {
    return;
  }
  if (element->GetVisualParent() != this) {
    AddVisualChild(*element);
  }
  auto* framework = dynamic_cast<FrameworkElement*>(element);
  if (framework != nullptr && framework->GetLogicalParent() == nullptr) {
    AddLogicalChild(*framework);
  }
}

void DesktopWindow::AddWindowChild(Window& window) {
  AddChildUnowned(&window);
  // Routes and the focus table find a window through its input parent.
  if (window.GetInputParent() != static_cast<InputElement*>(this)) {
    AddInputChild(&window);
  }
}

// --- focus and commands ---

InputElement* DesktopWindow::PredictFocus(int request, bool wrap) {
  if (request == kFocusFirstDescendant) {
    return nullptr;
  }
  if (request == kFocusSelfRequest) {
    return this;
  }
  return FrameworkElement::PredictFocus(request, wrap);
}

void DesktopWindow::OnExecuted(RoutedEventArgs& args) {
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (!args.IsHandled() && executed != nullptr && executed->command != nullptr) {
    const std::string_view name = executed->command->GetCommandName();
    // The desktop is neither closed nor moved nor resized by command.
    if (name == "ApplicationCommands.Close" || name == "ApplicationCommands.MoveWindow" ||
        name == "ApplicationCommands.ResizeWindow") {
      args.handled = 1;
    }
  }
  FrameworkElement::OnExecuted(args);
}

// --- the frame and the teardown ---

void DesktopWindow::Update(float time) {
  UpdateDesktopFrame(time);
}

void DesktopWindow::Shutdown() {
  ToolkitShutdownHooks hooks = Markup::GetToolkitShutdownHooks();
  hooks.clearFontFamilies = [] { Media::PurgeFontStores(true); };
  ShutdownToolkit(this, hooks);
}

}  // namespace Tovi::Controls
