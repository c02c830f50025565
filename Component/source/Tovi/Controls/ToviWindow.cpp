#include "Component/source/Tovi/Controls/ToviWindow.h"

#include <cstdlib>
#include <optional>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/WindowRegistry.h"
#include "Component/source/Tovi/CorePropertyRecords.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "yorb/Misc/StringFunctions.h"

namespace Tovi::Controls {

namespace {

bool IsShownModal(const Window& window) {
  return window.GetIsModal() && window.GetVisibility() == Visibility::Visible;
}

// The visible modal window of a group with the highest order (the front of
// equal orders), or null.
Window* FindShownModalIn(std::int32_t group) {
  const std::optional<std::vector<ModalGroups::Entry>> entries = ModalGroups::Get().Find(group);
  if (!entries) {
    return nullptr;
  }
  for (auto at = entries->rbegin(); at != entries->rend(); ++at) {
    if (IsShownModal(*at->window)) {
      return at->window;
    }
  }
  return nullptr;
}

}  // namespace

Window::Window() {
  BuildTypePath<Window>("Window");
  AttachClassTable(ClassTable::kWindow);
  SetValueFromString("Anchor", Yorb::Misc::Utf8String("ArrowLeftSide"), Local);
  SetIsTabStop(false);
  SetRoutedInputEventInactive(false);
  SetToviStyleControlName(Yorb::Misc::Utf8String("Window"));
  SetHorizontalAlignment(HorizontalAlignment::Left);
  SetVerticalAlignment(VerticalAlignment::Top);
  SetHorizontalContentAlignment(HorizontalAlignment::Stretch);
  SetVerticalContentAlignment(VerticalAlignment::Stretch);
  FocusManager::SetIsFocusScope(this, true);
}

Window::~Window() {
  if (destroyedFlag_ != nullptr) {
    *destroyedFlag_ = true;
  }
  LocationQueue::Get().Remove(*this);
  SetOwner(nullptr, Internal, false);
  // Owned windows outlive their owner only as ownerless windows: each is
  // told to close (deleted after the frame).
  const std::vector<Window*> owned = ownedWindows_;
  for (Window* window : owned) {
    window->SetOwner(nullptr, Internal, false);
    window->Close();
  }
  ClearVisibleFlag();
  if (Window* desktop = DesktopState::Get().desktop; desktop != nullptr && desktop != this) {
    desktop->LeaveWindowOrder(*this);
  }
  if (registered_) {
    UnregisterModal(registeredGroup_);
  }
  if (DesktopState::Get().desktop == this) {
    DesktopState::Get().desktop = nullptr;
  }
  ReleaseConsumedCommands();
}

const DependencyPropertyInfoBase& Window::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<Window>(list, registry, ClassTable::kWindow, GetWindowRecords(),
                                 &Window::GetOwnValue, &Window::SetOwnValue);
}

const DependencyProperty& Window::RecordOf(PropertyId id) {
  for (const DependencyProperty* record : GetWindowRecords()) {
    if (record->id == id) {
      return *record;
    }
  }
  // Every slot's id has a record; reaching here is a broken record list.
  std::abort();
}

bool Window::IsDesktop() const {
  return DesktopState::Get().desktop == this;
}

Window* Window::DesktopParent() const {
  Window* desktop = DesktopState::Get().desktop;
  if (desktop == nullptr || desktop == this) {
    return nullptr;
  }
  return GetVisualParent() == desktop ? desktop : nullptr;
}

// --- values by text ---

bool Window::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (static_cast<PropertyId>(id)) {
    case kLeftId:
      left_.GetText(out);
      return true;
    case kTopId:
      top_.GetText(out);
      return true;
    case kToviLeftOffsetId:
      leftOffset_.GetText(out);
      return true;
    case kToviTopOffsetId:
      topOffset_.GetText(out);
      return true;
    case kDragModeId:
      dragMode_.GetText(out);
      return true;
    case kResizeModeId:
      resizeMode_.GetText(out);
      return true;
    case kDialogResultId:
      dialogResult_.GetText(out);
      return true;
    case kOwnerId:
      out = owner_.Get() != nullptr ? owner_.Get()->GetName() : Yorb::Misc::Utf8String();
      return true;
    case kIsActiveId:
      isActive_.GetText(out);
      return true;
    case kTitleId:
      out = title_.Get();
      return true;
    case kLogicalFocusId:
      out = logicalFocus_.Get();
      return true;
    case kOwnedWindowsId:
      return false;
    case kIsModalId:
      isModal_.GetText(out);
      return true;
    case kToviStartupHorizontalAlignmentId:
      startupHorizontal_.GetText(out);
      return true;
    case kToviStartupVerticalAlignmentId:
      startupVertical_.GetText(out);
      return true;
    case kToviModalOrderId:
      modalOrder_.GetText(out);
      return true;
    case kConsumedCommandId:
      out = consumedCommand_.Get();
      return true;
    case kToviIsEnableInputId:
      enableInput_.GetText(out);
      return true;
    case kToviLayoutScaleId:
      layoutScale_.GetText(out);
      return true;
    case kToviModalGroupId:
      modalGroup_.GetText(out);
      return true;
  }
  return false;
}

bool Window::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (static_cast<PropertyId>(id)) {
    case kLeftId:
      return left_.SetFromText(text, source);
    case kTopId:
      return top_.SetFromText(text, source);
    case kToviLeftOffsetId:
      return leftOffset_.SetFromText(text, source);
    case kToviTopOffsetId:
      return topOffset_.SetFromText(text, source);
    case kDragModeId:
      return dragMode_.SetFromText(text, source);
    case kResizeModeId:
      return resizeMode_.SetFromText(text, source);
    case kDialogResultId:
      return dialogResult_.SetFromText(text, source);
    case kOwnerId: {
      Window* desktop = DesktopState::Get().desktop;
      if (desktop == nullptr) {
        return false;
      }
      DependencyObject* found =
          desktop->FindNameByPath(std::string_view(text.GetBuffer(), text.GetByteLength()), true, nullptr);
      auto* window = dynamic_cast<Window*>(found);
      // A name of anything but a window leaves the owner as it is.
      return window != nullptr && SetOwner(window, source);
    }
    case kIsActiveId:
    case kOwnedWindowsId:
      return false;
    case kTitleId:
      return title_.SetFromText(text, source);
    case kLogicalFocusId:
      return logicalFocus_.SetFromText(text, source);
    case kIsModalId:
      return isModal_.SetFromText(text, source);
    case kToviStartupHorizontalAlignmentId:
      return startupHorizontal_.SetFromText(text, source);
    case kToviStartupVerticalAlignmentId:
      return startupVertical_.SetFromText(text, source);
    case kToviModalOrderId:
      return modalOrder_.SetFromText(text, source);
    case kConsumedCommandId:
      return consumedCommand_.SetFromText(text, source);
    case kToviIsEnableInputId:
      return enableInput_.SetFromText(text, source);
    case kToviLayoutScaleId:
      return layoutScale_.SetFromText(text, source);
    case kToviModalGroupId:
      return modalGroup_.SetFromText(text, source);
  }
  return false;
}

bool Window::SetOwner(Window* owner, ValueSource source, bool notify) {
  Window* const previous = owner_.Get();
  if (owner == previous) {
    return true;
  }
  if (!owner_.Set(owner, source, notify)) {
    return false;
  }
  if (previous != nullptr) {
    std::erase(previous->ownedWindows_, this);
  }
  if (owner != nullptr) {
    owner->ownedWindows_.push_back(this);
  }
  return true;
}

// --- change handling ---

void Window::OnWindowPropertyChanged(PropertyId id) {
  switch (id) {
    case kLeftId:
    case kTopId:
      LocationQueue::Get().Add(*this);
      InvalidateArrange();
      return;
    case kDialogResultId:
      if (dialogResultOut_ != nullptr) {
        *dialogResultOut_ = GetDialogResult();
      }
      return;
    case kIsActiveId:
      if (GetIsActive()) {
        UpdateModalRegistration(true);
        BringToFront();
        OnActivated();
      } else {
        OnDeactivated();
      }
      return;
    case kIsModalId:
      if (IsKeyboardFocusWithin()) {
        FocusModalWindow();
      }
      return;
    case kToviModalOrderId:
      UpdateModalRegistration(false);
      SetDrawOrder(GetToviModalOrder());
      if (Window* desktop = DesktopParent()) {
        desktop->EnterWindowOrder(*this, GetToviModalOrder());
      }
      return;
    case kConsumedCommandId:
      RebuildConsumedCommands();
      return;
    case kToviLayoutScaleId:
      InvalidateLayoutScales();
      if (IsInitialized()) {
        InvalidateLayoutTree();
      }
      return;
    case kToviModalGroupId:
      UpdateModalRegistration(false);
      return;
    default:
      return;
  }
}

void Window::Initialize() {
  ContentControl::Initialize();
  if (IsInitialized()) {
    UpdateModalRegistration(false);
  }
}

// --- events ---

void Window::RaiseWindowEvent(RoutedEventId id) {
  RoutedEventArgs args(RoutedEvents::Get(id));
  args.source = this;
  args.originalSource = this;
  RaiseEvent(args, this);
}

bool Window::RaiseCancelEvent(RoutedEventId id) {
  CancelEventArgs args(RoutedEvents::Get(id));
  args.source = this;
  args.originalSource = this;
  if (id == RoutedEventId::Closing) {
    OnClosing(args);
  } else {
    OnHiding(args);
  }
  return args.cancel;
}

void Window::OnActivated() {
  RaiseWindowEvent(RoutedEventId::Activated);
}

void Window::OnDeactivated() {
  RaiseWindowEvent(RoutedEventId::Deactivated);
}

void Window::OnClosed() {
  RaiseWindowEvent(RoutedEventId::Closed);
}

void Window::OnLocationChanged() {
  RaiseWindowEvent(RoutedEventId::LocationChanged);
}

void Window::OnClosing(CancelEventArgs& args) {
  RaiseEvent(args, this);
  if (args.IsHandled()) {
    args.cancel = true;
  }
}

void Window::OnHiding(CancelEventArgs& args) {
  RaiseEvent(args, this);
  if (args.IsHandled()) {
    args.cancel = true;
  }
}

// --- showing, hiding, closing ---

void Window::ShowCore(bool focus, bool force) {
  ++showDepth_;
  const bool wasVisible = GetVisibility() == Visibility::Visible && GetVisualParent() != nullptr;
  if (Window* desktop = DesktopState::Get().desktop; desktop != nullptr && desktop != this) {
    desktop->AddWindowChild(*this);
  }
  SetVisibility(Visibility::Visible);
  Activate(focus);
  if (!wasVisible || force) {
    RaiseWindowEvent(RoutedEventId::Shown);
  }
  --showDepth_;
}

void Window::ClearVisibleFlag() {
  if (visibleFlag_ != nullptr) {
    *visibleFlag_ = false;
  }
}

void Window::Hide() {
  if (RaiseCancelEvent(RoutedEventId::Hiding)) {
    return;
  }
  ClearVisibleFlag();
  SetVisibility(Visibility::Hidden);
}

void Window::DestroyDeferred() {
  ClearVisibleFlag();
  DeferDelete(this);
  OnClosed();
}

void Window::Close() {
  if (RaiseCancelEvent(RoutedEventId::Closing)) {
    return;
  }
  DestroyDeferred();
}

std::int32_t Window::ShowDialog() {
  bool visible = true;
  bool destroyed = false;
  std::int32_t result = 0;
  bool* const outerDestroyed = destroyedFlag_;
  visibleFlag_ = &visible;
  dialogResultOut_ = &result;
  destroyedFlag_ = &destroyed;
  SetModal(true);
  ShowCore(true, false);
  while (visible && !destroyed) {
    ToviInterface* host = ToviInterface::GetInstance();
    if (host == nullptr || !host->RunModalStep()) {
      break;
    }
  }
  if (destroyed) {
    // The host's step ran the frame that deleted the closed window; only
    // the locals are left, and an enclosing loop on it hears of the end.
    if (outerDestroyed != nullptr) {
      *outerDestroyed = true;
    }
    return result;
  }
  visibleFlag_ = nullptr;
  dialogResultOut_ = nullptr;
  destroyedFlag_ = outerDestroyed;
  SetModal(false);
  return result;
}

void Window::SetModal(bool modal) {
  if (isModal_.IsReadOnly()) {
    return;
  }
  SetIsModal(modal);
}

bool Window::Activate(bool focus) {
  if (!IsKeyboardFocusWithin()) {
    if (IsInitialized()) {
      UpdateModalRegistration(true);
    }
    InputElement* predicted = PredictFocus(kFocusSelfRequest);
    if (predicted != nullptr && predicted != InputElement::GetDesktopRoot() && focus) {
      predicted->Focus();
    }
  }
  return GetIsActive();
}

Window* Window::GetRootOwner() {
  Window* at = this;
  // Owner links cannot loop through SetOwner alone, but a bound keeps a
  // broken chain from spinning.
  for (std::size_t step = 0; step < 4096 && at->GetOwner() != nullptr; ++step) {
    at = at->GetOwner();
  }
  return at;
}

// --- modal groups ---

void Window::RegisterModal(std::int32_t group, bool toFront) {
  ModalGroups::Get().Register(group, *this, GetToviModalOrder(), toFront);
}

void Window::UnregisterModal(std::int32_t group) {
  if (IsDesktop() || group < 0) {
    return;
  }
  ModalGroups::Get().Unregister(group, *this);
}

void Window::UpdateModalRegistration(bool toFront) {
  if (!IsInitialized() || IsDesktop()) {
    return;
  }
  if (registered_) {
    UnregisterModal(registeredGroup_);
  }
  registeredGroup_ = GetToviModalGroup();
  RegisterModal(registeredGroup_, toFront);
  registered_ = true;
}

Window* Window::FindModalWindow() {
  if (Window* found = FindShownModalIn(0)) {
    return found;
  }
  // Group 0 was searched just now; every hit test of the window asks.
  const std::int32_t group = GetToviModalGroup();
  if (group == 0) {
    return this;
  }
  if (Window* found = FindShownModalIn(group)) {
    return found;
  }
  return this;
}

Window* Window::GetModalTarget() {
  if (IsDesktop()) {
    if (CountShownModalWindows() == 0) {
      return this;
    }
    InputElement* focused = InputElement::GetFocusedElement();
    if (focused == static_cast<InputElement*>(this)) {
      Focus();
      return this;
    }
    if (auto* holder = dynamic_cast<Window*>(InputElement::GetTopLevelElement(focused))) {
      if (holder != this) {
        return holder;
      }
    }
  }
  return FindModalWindow();
}

std::size_t Window::CountShownModalWindows() {
  std::size_t count = 0;
  const auto groups = ModalGroups::Get().GetGroups();
  for (const auto& [group, entries] : groups) {
    for (const ModalGroups::Entry& entry : entries) {
      if (IsShownModal(*entry.window)) {
        ++count;
      }
    }
  }
  return count;
}

void Window::BringForwardAndFocus(Window& window) {
  window.BringToFront();
  window.Focus();
}

void Window::FocusModalWindow() {
  auto* holder = dynamic_cast<Window*>(InputElement::GetTopLevelElement(InputElement::GetFocusedElement()));
  if (holder == nullptr) {
    return;
  }
  Window* target = holder->GetModalTarget();
  if (target != nullptr && target != holder) {
    BringForwardAndFocus(*target);
  }
}

// --- the location queue ---

void Window::ProcessLocationQueue() {
  LocationQueue& queue = LocationQueue::Get();
  // Each window is taken before its event runs, so a handler that moves a
  // window again queues it for the next frame, not this loop.
  const std::size_t count = queue.GetCount();
  for (std::size_t taken = 0; taken < count; ++taken) {
    Window* window = queue.TakeFront();
    if (window == nullptr) {
      return;
    }
    window->OnLocationChanged();
  }
}

void Window::InstallFramePassHook() {
  InstallThreadContext().GetFramePassHooks().processLocationQueue = [] { ProcessLocationQueue(); };
}

// --- consumed commands ---

void Window::ReleaseConsumedCommands() {
  ClearCommands();
  consumedCommands_.Clear();
  for (const Yorb::Misc::Utf8String& name : madeCommands_) {
    Input::RoutedCommand::Release(name);
  }
  madeCommands_.clear();
}

void Window::RebuildConsumedCommands() {
  ReleaseConsumedCommands();
  for (const Yorb::Misc::Utf8String& name :
       Yorb::Misc::SplitString(GetConsumedCommand(), Yorb::Misc::Utf8String(" ,"))) {
    Input::RoutedCommand* command = Input::RoutedCommand::Find(name);
    if (command == nullptr) {
      command = Input::RoutedCommand::GetOrCreate(name);
      madeCommands_.push_back(name);
    }
    // The container never deletes a command: a made command's use goes back
    // through RoutedCommand::Release, any other belongs to its maker.
    consumedCommands_.Add(command, false);
    // The input element's list claims the command's executed events here,
    // so they end at this window.
    AddCommand(command);
  }
}

// --- scales ---

float Window::GetLayoutScale() const {
  return GetToviLayoutScale() * DesktopState::Get().scaleFactors[DesktopState::kLayoutFactor];
}

float Window::GetSkinScale() const {
  return GetToviLayoutScale() * DesktopState::Get().scaleFactors[DesktopState::kSkinFactor];
}

float Window::GetMarginScale() const {
  return GetToviLayoutScale() * DesktopState::Get().scaleFactors[DesktopState::kMarginFactor];
}

// --- the visual tree ---

void Window::OnVisualParentChanged(Media::Visual* oldParent, Media::Visual* newParent) {
  Window* desktop = DesktopState::Get().desktop;
  if (desktop != nullptr && desktop != this) {
    if (newParent != nullptr && newParent == desktop) {
      desktop->EnterWindowOrder(*this, GetDrawOrder());
    } else {
      desktop->LeaveWindowOrder(*this);
    }
  }
  ContentControl::OnVisualParentChanged(oldParent, newParent);
}

void Window::OnDrawOrderChanged(Media::Visual* parent) {
  if (Window* desktop = DesktopParent(); desktop != nullptr && parent == desktop) {
    desktop->EnterWindowOrder(*this, GetDrawOrder());
  }
  ContentControl::OnDrawOrderChanged(parent);
}

}  // namespace Tovi::Controls
