#include "Component/source/Tovi/UIElement.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "Component/source/Tovi/AttachedProperty.h"
#include "Component/source/Tovi/AttachedPropertyTable.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

namespace {

constexpr std::string_view kCommandPrefix = "ApplicationCommands.";
constexpr std::string_view kScaleTransformText = "ScaleTransform";
constexpr std::string_view kRotateTransformText = "RotateTransform";

// RenderSize has a value slot but no row in the class's table: it is read
// and written in code only, never by name.
const DependencyProperty kRenderSizeRecord{"RenderSize", UIElement::kRenderSize, 0};

const DependencyProperty& ElementRecord(UIElement::PropertyIndex index) {
  if (index == UIElement::kRenderSize) {
    return kRenderSizeRecord;
  }
  for (const DependencyProperty* record : GetUIElementRecords()) {
    if (record->id == index) {
      return *record;
    }
  }
  return kRenderSizeRecord;
}

// The element's holder of an attached record, as its kind; null when the
// thread has no such register.
template <class Holder>
const Holder* HolderOf(const DependencyObject& element, const DependencyProperty& record) {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr ? dynamic_cast<const Holder*>(context->GetAttachedHolder(element, record.name))
                            : nullptr;
}

bool TextIs(const Yorb::Misc::Utf8String& text, std::string_view word) {
  return std::string_view(text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())) == word;
}

// Whether `record` is one of the attached records (they sit in one table).
// Nearly every change an element sees is of its own or its visual's
// properties; one range test spares those the look-ups of the attached
// records the element acts on.
bool IsAttachedRecord(const DependencyProperty& record) {
  static const DependencyProperty* const first =
      &GetAttachedPropertyRecord(static_cast<AttachedPropertyId>(0));
  const std::less<const DependencyProperty*> before;
  return !before(&record, first) && before(&record, first + kAttachedPropertyCount);
}

// The clip extent: a side of 1 or less still clips to one unit, so that a
// clipping element never loses its clip to the empty "no clip" rectangle.
float ClipExtent(float extent) {
  return extent <= 1.0f ? 1.0f : extent;
}

}  // namespace

// --- slots ---

UIElement::TransformReferenceSlot::TransformReferenceSlot(UIElement& owner, const DependencyProperty& record)
    : Base(owner, record), element_(owner) {}

bool UIElement::TransformReferenceSlot::Set(Media::Transform* value, ValueSource source, bool notify) {
  const bool changed = value != Get();
  if (!Base::Set(value, source, false)) {
    return false;
  }
  if (changed && notify) {
    element_.RaiseOwnChange(*this);
  }
  return true;
}

UIElement::EnabledSlot::EnabledSlot(UIElement& owner, const DependencyProperty& record)
    : PropertyValueCore(owner, record, ValueTraits<bool>::kTypeName, false), element_(owner) {}

std::uint8_t UIElement::EnabledSlot::GetPacked() const {
  std::uint8_t packed = 0;
  packed |= Get() ? kEnabledEffective : 0;
  packed |= (state_ & kStateInherited) != 0 ? kEnabledAcceptsInherited : 0;
  packed |= (state_ & kStateReadOnly) != 0 ? kEnabledReadOnly : 0;
  packed |= (state_ & kStateModified) != 0 ? kEnabledModified : 0;
  packed |= own_ ? kEnabledOwn : 0;
  packed |= handedDown_ ? kEnabledHandedDown : 0;
  packed |= (state_ & kStatePendingReference) != 0 ? kEnabledPendingReference : 0;
  return packed;
}

bool UIElement::EnabledSlot::Set(bool value, ValueSource source, bool notify) {
  DropPending();
  const bool before = Get();
  if (source == Local) {
    if (IsReadOnly()) {
      return false;
    }
    own_ = value;
  } else {
    if (source == Inherited && (state_ & kStateInherited) == 0) {
      return false;
    }
    handedDown_ = value;
  }
  if (Get() != before) {
    Changed(false);
    if (notify) {
      element_.RaiseOwnChange(*this);
    }
  }
  return true;
}

bool UIElement::EnabledSlot::SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source) {
  Yorb::Misc::Utf8String resolved;
  if (ResolveText(text, resolved) == TextStep::kPending) {
    return true;
  }
  // A resolved reference is settled here, so the typed write finds no
  // pending reference to drop.
  const bool value = ValueTraits<bool>::Parse(resolved.GetBuffer());
  return Set(value, source, true);
}

// --- construction ---

UIElement::UIElement()
    : Media::Visual(static_cast<InputElement*>(this)),
      InputElement(static_cast<Object*>(this)),
      desiredSize_(*this, ElementRecord(kDesiredSize), Size{}, true),
      visibility_(*this, ElementRecord(kVisibility), static_cast<std::uint8_t>(Visibility::Visible)),
      isHitTestVisible_(*this, ElementRecord(kIsHitTestVisible), true),
      isRoutedInputEventInactive_(*this, ElementRecord(kIsRoutedInputEventInactive), false),
      focusable_(*this, ElementRecord(kFocusable), false),
      isKeyboardFocusWithin_(*this, ElementRecord(kIsKeyboardFocusWithin), false, true),
      isEnabled_(*this, ElementRecord(kIsEnabled)),
      renderTransform_(*this, ElementRecord(kRenderTransform)),
      renderTransformOrigin_(*this, ElementRecord(kRenderTransformOrigin), Point{}),
      renderSize_(*this, ElementRecord(kRenderSize), Size{}, true),
      clipToBounds_(*this, ElementRecord(kClipToBounds), false),
      isMouseOver_(*this, ElementRecord(kIsMouseOver), false, true),
      isAnchorWithin_(*this, ElementRecord(kIsAnchorWithin), false, true) {
  BuildTypePath<UIElement>("UIElement");
  AttachClassTable(ClassTable::kUIElement);
  SetRoutedInputEventInactive(false);
  InvalidateVisual();
}

UIElement::~UIElement() {
  // Every element leaves the queues, the desktop too: an entry left behind
  // would be drawn, measured or deleted after the element is gone.
  if (ThreadContext* context = ThreadContext::Get()) {
    context->LeaveLayoutQueues(*this);
    context->ForgetElement(*this);
  }
  // The visual part detaches the children later; from now on the arrange
  // queue's walks up from them stop here.
  for (int index = 0; index < GetVisualChildrenCount(); ++index) {
    if (auto* child = dynamic_cast<UIElement*>(GetVisualChild(index));
        child != nullptr && child->elementParent_ == this) {
      child->elementParent_ = nullptr;
    }
  }
}

const DependencyPropertyInfoBase& UIElement::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<UIElement>(list, registry, ClassTable::kUIElement, GetUIElementRecords(),
                                    &UIElement::GetOwnValue, &UIElement::SetOwnValue);
}

// --- change handling ---

void UIElement::RefreshCachedVisibility() {
  const bool visible = IsVisible();
  if (visible != IsVisibleCached()) {
    layoutFlags_ = static_cast<std::uint8_t>(visible ? (layoutFlags_ | kVisibleCached)
                                                     : (layoutFlags_ & ~kVisibleCached));
    UpdateLayout(visible);
  }
}

void UIElement::CountVisibilityChange() {
  if (ThreadContext* context = ThreadContext::Get()) {
    context->CountVisibilityChange();
  }
}

void UIElement::RaiseOwnChange(const PropertyValueCore& slot) {
  const DependencyProperty& record = slot.GetProperty();
  DependencyPropertyChangedEventArgs args;
  args.property = &record;
  args.flags = GetEffectiveFlags(record);
  args.inherited = (slot.GetState() & kStateInherited) != 0;
  args.propagate = true;
  OnPropertyChanged(args);
  if (args.propagate) {
    OnOwnPropertyChanged(static_cast<PropertyIndex>(record.id));
  }
}

void UIElement::OnOwnPropertyChanged(PropertyIndex index) {
  switch (index) {
    case kDesiredSize:
      if (UIElement* parent = GetLogicalParent()) {
        parent->OnChildDesiredSizeChanged(*this);
      }
      RaiseSimpleEvent(static_cast<std::uint8_t>(RoutedEventId::DesiredSizeChanged));
      break;
    case kVisibility: {
      SetVisualVisibility(GetVisibility() == Visibility::Visible, Local, true);
      RefreshCachedVisibility();
      break;
    }
    case kIsRoutedInputEventInactive:
      SetRoutedInputEventInactive(GetIsRoutedInputEventInactive());
      break;
    case kFocusable:
      SetFocusable(GetFocusable());
      OnFocusabilityChanged();
      break;
    case kIsKeyboardFocusWithin: {
      DependencyPropertyChangedEventArgs args;
      args.property = &ElementRecord(kIsKeyboardFocusWithin);
      UpdateIsAnchorWithin(args);
      if (const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::IsKeyboardFocusWithinChanged)) {
        const bool now = GetIsKeyboardFocusWithin();
        RoutedPropertyChangedEventArgs<bool> routed(event, static_cast<Object*>(this), !now, now);
        RaiseEvent(routed, this);
      }
      OnIsKeyboardFocusWithinChanged(GetIsKeyboardFocusWithin());
      break;
    }
    case kIsEnabled:
      OnIsEnabledChanged();
      break;
    case kRenderTransform:
      ApplyRenderTransform();
      break;
    case kRenderTransformOrigin:
      UpdateTransformCentres();
      ApplyRenderTransform();
      break;
    case kRenderSize: {
      const Size& size = GetRenderSize();
      OnRenderSizeChanged(SizeChangedInfo(size.width, size.height));
      RaiseSimpleEvent(static_cast<std::uint8_t>(RoutedEventId::RenderSizeChanged));
      UpdateTransformCentres();
      ApplyRenderTransform();
      if (GetIsKeyboardFocusWithin()) {
        if (ThreadContext* context = ThreadContext::Get();
            context != nullptr && context->GetFramePassHooks().invalidateAnchorPosition) {
          context->GetFramePassHooks().invalidateAnchorPosition();
        }
      }
      break;
    }
    case kClipToBounds:
      UpdateClip(GetRenderSize());
      break;
    default:
      break;
  }
}

// Handlers live only in the collections of the elements a raise visits (a
// handler for an application event there sees every event too); the layout
// events have no class handler and the element classes' InvokeEvent adds
// nothing for them. So a route whose elements hold no handler sees nothing,
// and finding that walks the parent links without building the route.
bool UIElement::CanObserve(const RoutedEvent& event) const {
  if (!EventHandlerCollection::AnyExist()) {
    return false;
  }
  // Per event: a handler of another event on the route does not make this
  // one worth raising. None of these events has a class handler, and the
  // element classes' InvokeEvent overrides pass them to the handlers only.
  const auto hasHandlers = [&event](const InputElement* element) {
    const EventHandlerCollection* handlers = element->GetHandlers();
    return handlers != nullptr && handlers->Hears(event);
  };
  const InputElement* self = this;
  if (event.GetStrategy() == RoutingStrategy::Direct) {
    return hasHandlers(self);
  }
  const InputElement* root = InputElement::GetDesktopRoot();
  for (const InputElement* at = self; at != nullptr && at != root; at = at->GetInputParent()) {
    if (hasHandlers(at)) {
      return true;
    }
  }
  return root != nullptr && hasHandlers(root);
}

void UIElement::RaiseSeenSimpleEvent(std::uint8_t eventId) {
  if (const RoutedEvent* event = RoutedEvents::Get(eventId); event != nullptr && CanObserve(*event)) {
    RoutedEventArgs args(event);
    RaiseEvent(args, this);
  }
}

void UIElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  const bool attached = args.property != nullptr && IsAttachedRecord(*args.property);
  if (args.propagate) {
    if (attached && !IsAttachedHolder()) {
      OnAttachedValueChanged(args);
    }
    RequestLayoutFor(args.flags);
    RaiseDependencyPropertyChanged(args);
  }
  // Only an attached record needs the base's attached handling; every
  // other change takes its common part without the call.
  if (attached) {
    DependencyObject::OnPropertyChanged(args);
  } else {
    OnOwnRecordChanged(args);
  }
}

// What RaiseOwnChange would do once the chain found nothing to hear it: the
// record's requests, then the value's own consequences.
bool UIElement::SetVisibilityQuietly(Visibility value, ValueSource source) {
  const std::uint8_t before = visibility_.Get();
  const std::uint32_t flags = visibility_.GetProperty().flags;
  // An inheriting record hands its value down: that is the chain's work.
  if (!visibility_.Set(static_cast<std::uint8_t>(value), source, (flags & MetaInherits) != 0)) {
    return false;
  }
  if (visibility_.Get() == before) {
    return true;
  }
  CountVisibilityChange();
  if ((flags & MetaInherits) != 0) {
    return true;
  }
  RequestLayoutForChange(flags);
  OnOwnPropertyChanged(kVisibility);
  return true;
}

void UIElement::RaiseSeenPropertyChange(const DependencyPropertyChangedEventArgs& args) {
  const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged);
  if (event == nullptr || args.property == nullptr) {
    return;
  }
  const bool observed = EventHandlerCollection::AnyExist() && CanObserve(*event);
  // The element's own triggers hear its changes through its InvokeEvent:
  // on the route when one is raised, else directly.
  const bool watched = !observed && hasTriggerScope_ && HearsOwnPropertyChanges();
  if (!observed && !watched) {
    return;
  }
  DependencyPropertyChangedRoutedEventArgs routed(event);
  routed.source = static_cast<Object*>(this);
  routed.originalSource = static_cast<Object*>(this);
  routed.property = args.property;
  // A class's record may carry its class in its name ("Label.Target"); only
  // an attached record is read by its dotted name.
  const DependencyProperty& record = *args.property;
  GetValueAsString(IsAttachedRecord(record) ? std::string_view(record.name) : record.GetShortName(),
                   routed.newValue);
  if (observed) {
    RaiseEvent(routed, this);
  } else {
    InvokeEvent(routed);
  }
}

void UIElement::OnAttachedValueChanged(const DependencyPropertyChangedEventArgs& args) {
  const DependencyProperty& record = *args.property;
  const bool scaleX = &record == &GetAttachedPropertyRecord(AttachedPropertyId::RenderTransformScaleX);
  const bool scaleY = &record == &GetAttachedPropertyRecord(AttachedPropertyId::RenderTransformScaleY);
  const bool angleZ = &record == &GetAttachedPropertyRecord(AttachedPropertyId::RenderTransformAngleZ);
  if (scaleX || scaleY || angleZ) {
    const auto* holder = HolderOf<AttachedPropertyFloat>(*this, record);
    if (holder == nullptr) {
      return;
    }
    if (scaleX) {
      EnsureScaleTransform().SetScaleX(holder->GetValue());
    } else if (scaleY) {
      EnsureScaleTransform().SetScaleY(holder->GetValue());
    } else {
      EnsureRotateTransform().SetAngleZ(holder->GetValue());
    }
    // Only a transform in use reaches the drawing.
    ApplyRenderTransform();
    return;
  }
  if (&record == &GetAttachedPropertyRecord(AttachedPropertyId::UIElementExecute)) {
    const auto* holder = HolderOf<AttachedPropertyString>(*this, record);
    // An empty value names no command.
    if (holder == nullptr || holder->GetValue().GetByteLength() == 0) {
      return;
    }
    Yorb::Misc::Utf8String name(kCommandPrefix.data(), static_cast<int>(kCommandPrefix.size()));
    name.Append(holder->GetValue());
    ExecuteCommandByName(name);
  }
}

void UIElement::UpdateIsAnchorWithin(const DependencyPropertyChangedEventArgs& args) {
  static_cast<void>(args);
  SetIsAnchorWithin(QueryIsAnchorWithin(), Internal, true);
}

void UIElement::OnRenderSizeChanged(const SizeChangedInfo& info) {
  UpdateClip(Size{info.newWidth, info.newHeight});
}

void UIElement::UpdateClip(const Size& renderSize) {
  if (GetClipToBounds()) {
    SetVisualClip(
        RectTemplate<float>{0.0f, 0.0f, ClipExtent(renderSize.width), ClipExtent(renderSize.height)}, Local,
        true);
  } else {
    SetVisualClip(RectTemplate<float>{}, Local, true);
  }
}

// --- transforms ---

Media::ScaleTransform& UIElement::EnsureScaleTransform() {
  if (!ownScale_) {
    ownScale_ = std::make_unique<Media::ScaleTransform>();
    UpdateTransformCentres();
  }
  return *ownScale_;
}

Media::RotateTransform& UIElement::EnsureRotateTransform() {
  if (!ownRotate_) {
    ownRotate_ = std::make_unique<Media::RotateTransform>();
    UpdateTransformCentres();
  }
  return *ownRotate_;
}

void UIElement::UpdateTransformCentres() {
  const Size& size = GetRenderSize();
  const Point& origin = GetRenderTransformOrigin();
  const float centreX = size.width * origin.x;
  const float centreY = size.height * origin.y;
  if (ownScale_) {
    ownScale_->SetCenterX(centreX);
    ownScale_->SetCenterY(centreY);
  }
  if (ownRotate_) {
    ownRotate_->SetCenterX(centreX);
    ownRotate_->SetCenterY(centreY);
  }
}

void UIElement::ApplyRenderTransform() {
  if (Media::Transform* transform = GetRenderTransform()) {
    SetVisualTransform(*transform, Local, true);
  }
}

// --- visual hooks ---

void UIElement::Initialize() {
  InvalidateMeasure();
  InvalidateArrange();
  TakeDesktopSize(GetVisualParent());
  DependencyObject::Initialize();
}

void UIElement::OnVisualParentChanged(Media::Visual* oldParent, Media::Visual* newParent) {
  static_cast<void>(oldParent);
  elementParent_ = newParent != nullptr ? newParent->AsUIElement() : nullptr;
  TakeDesktopSize(newParent);
}

void UIElement::TakeDesktopSize(const Media::Visual* parent) {
  if (parent == nullptr || !parent->IsSearchRoot()) {
    return;
  }
  const auto* desktop = dynamic_cast<const UIElement*>(parent);
  ThreadContext* context = ThreadContext::Get();
  if (context != nullptr && context->GetFramePassHooks().desktopExtent) {
    const DesktopExtent extent = context->GetFramePassHooks().desktopExtent(*parent);
    lastAvailableSize_ = Size{extent.width, extent.height};
  } else if (desktop != nullptr) {
    lastAvailableSize_ = desktop->GetLastAvailableSize();
  }
}

void UIElement::OnVisualOffsetChanged() {
  if (!GetIsKeyboardFocusWithin()) {
    return;
  }
  if (ThreadContext* context = ThreadContext::Get();
      context != nullptr && context->GetFramePassHooks().invalidateAnchorPosition) {
    context->GetFramePassHooks().invalidateAnchorPosition();
  }
}

void UIElement::OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) {
  static_cast<void>(previous);
  if (context != nullptr) {
    InvalidateVisual();
  }
}

void UIElement::HitTestCore(const Media::PointHitTestParameters&, Media::PointHitTestResult&) {}

// --- input ---

bool UIElement::IsVisible() const {
  if (!GetVisualVisibility()) {
    return false;
  }
  for (const UIElement* node = this; node != nullptr; node = node->GetLogicalParent()) {
    if (node->IsSearchRoot()) {
      return node->GetVisualVisibility();
    }
    if (!node->GetVisualVisibility()) {
      return false;
    }
  }
  return false;
}

void UIElement::InvokeEvent(RoutedEventArgs& args) {
  if (!GetIsHitTestVisible() && args.routedEvent != nullptr) {
    switch (static_cast<RoutedEventId>(args.routedEvent->GetId())) {
      case RoutedEventId::PreviewMouseEnter:
      case RoutedEventId::MouseEnter:
      case RoutedEventId::PreviewMouseLeave:
      case RoutedEventId::MouseLeave:
      case RoutedEventId::PreviewMouseMove:
      case RoutedEventId::MouseMove:
        return;
      default:
        break;
    }
  }
  InputElement::InvokeEvent(args);
}

void UIElement::OnGotKeyboardFocus(RoutedEventArgs& args) {
  SetIsKeyboardFocusWithin(InputElement::IsKeyboardFocusWithin(), Internal, true);
  InputElement::OnGotKeyboardFocus(args);
}

void UIElement::OnLostKeyboardFocus(RoutedEventArgs& args) {
  SetIsKeyboardFocusWithin(InputElement::IsKeyboardFocusWithin(), Internal, true);
  InputElement::OnLostKeyboardFocus(args);
}

void UIElement::OnPreviewMouseEnter(RoutedEventArgs& args) {
  InputElement::OnPreviewMouseEnter(args);
  SetIsMouseOver(true, Internal, true);
}

void UIElement::OnPreviewMouseLeave(RoutedEventArgs& args) {
  InputElement::OnPreviewMouseLeave(args);
  SetIsMouseOver(false, Internal, true);
}

bool UIElement::QueryIsAnchorWithin() const {
  return IsKeyboardAnchorShown() && IsKeyboardFocusWithin();
}

void UIElement::OnGotAnchor(RoutedEventArgs& args) {
  SetIsAnchorWithin(QueryIsAnchorWithin(), Internal, true);
  InputElement::OnGotAnchor(args);
}

void UIElement::OnLostAnchor(RoutedEventArgs& args) {
  SetIsAnchorWithin(QueryIsAnchorWithin(), Internal, true);
  InputElement::OnLostAnchor(args);
}

void UIElement::OnAnchorVisibleChanged(RoutedEventArgs& args) {
  SetIsAnchorWithin(QueryIsAnchorWithin(), Internal, true);
  InputElement::OnAnchorVisibleChanged(args);
}

// --- text forms ---

bool UIElement::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kDesiredSize:
      desiredSize_.GetText(out);
      return true;
    case kVisibility:
      visibility_.GetText(out);
      return true;
    case kIsHitTestVisible:
      isHitTestVisible_.GetText(out);
      return true;
    case kIsRoutedInputEventInactive:
      isRoutedInputEventInactive_.GetText(out);
      return true;
    case kFocusable:
      focusable_.GetText(out);
      return true;
    case kIsKeyboardFocusWithin:
      isKeyboardFocusWithin_.GetText(out);
      return true;
    case kIsEnabled:
      ValueTraits<bool>::Format(isEnabled_.Get(), out);
      return true;
    case kRenderTransform:
      out.Clear();
      if (renderTransform_.Get() != nullptr) {
        renderTransform_.GetText(out);
      }
      return true;
    case kRenderTransformOrigin:
      renderTransformOrigin_.GetText(out);
      return true;
    case kRenderSize:
      renderSize_.GetText(out);
      return true;
    case kClipToBounds:
      clipToBounds_.GetText(out);
      return true;
    case kIsMouseOver:
      isMouseOver_.GetText(out);
      return true;
    case kIsAnchorWithin:
      isAnchorWithin_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool UIElement::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kDesiredSize:
      return desiredSize_.SetFromText(text, source);
    case kVisibility: {
      const std::uint8_t before = visibility_.Get();
      const bool accepted = visibility_.SetFromText(text, source);
      if (visibility_.Get() != before) CountVisibilityChange();
      return accepted;
    }
    case kIsHitTestVisible:
      return isHitTestVisible_.SetFromText(text, source);
    case kIsRoutedInputEventInactive:
      return isRoutedInputEventInactive_.SetFromText(text, source);
    case kFocusable:
      return focusable_.SetFromText(text, source);
    case kIsKeyboardFocusWithin:
      return isKeyboardFocusWithin_.SetFromText(text, source);
    case kIsEnabled:
      return isEnabled_.SetFromText(text, source);
    case kRenderTransform:
      // Only the element's own transforms can be named; any other text
      // (an address included) changes nothing.
      if (TextIs(text, kScaleTransformText)) {
        return renderTransform_.Set(&EnsureScaleTransform(), Local, true);
      }
      if (TextIs(text, kRotateTransformText)) {
        return renderTransform_.Set(&EnsureRotateTransform(), Local, true);
      }
      return false;
    case kRenderTransformOrigin:
      return renderTransformOrigin_.SetFromText(text, source);
    case kRenderSize:
      return renderSize_.SetFromText(text, source);
    case kClipToBounds:
      return clipToBounds_.SetFromText(text, source);
    case kIsMouseOver:
      return isMouseOver_.SetFromText(text, source);
    case kIsAnchorWithin:
      return isAnchorWithin_.SetFromText(text, source);
    default:
      return false;
  }
}

DrawingContext* GetRootDrawingContext() {
  // The desktop is a visual as every element is; a root that is not one has
  // nothing to draw into.
  InputElement* root = InputElement::GetDesktopRoot();
  UIElement* desktop = root != nullptr ? root->AsUIElement() : nullptr;
  return desktop != nullptr ? desktop->GetDrawingContext() : nullptr;
}

}  // namespace Tovi
