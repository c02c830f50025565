#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "Component/source/Tovi/ElementQueue.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/LayoutQueue.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/UIElementEventArgs.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "Component/source/Tovi/Visual.h"

namespace Tovi {

class ThreadContext;

// Sentinel extents of the toolkit's layout.
inline constexpr float kUnsetSize = -200000.0f;       // an Auto size, an unset value
inline constexpr float kUnboundedExtent = 100000.0f;  // an extent without limit
inline constexpr RectTemplate<float> kUnboundedRect{-100000.0f, -100000.0f, 200000.0f, 200000.0f};

// The element layer between visuals and framework elements: it takes part
// in layout (measure, arrange and their queues), drawing (the render queue)
// and input (hit testing, the mouse-over and focus-within state). A change
// of a property reaches the layout through its metadata flags: measure,
// arrange and redraw requests, and for the attached positions a new
// arrangement of the parent. Its input part raises events on behalf of the
// element itself; the visual part knows the input part as its owner.
class UIElement : public Media::Visual, public InputElement {
 public:
  // Indices of the class's properties (8, 9 and 11 are not used).
  enum PropertyIndex : std::int32_t {
    kDesiredSize = 0,
    kVisibility = 1,
    kIsHitTestVisible = 2,
    kIsRoutedInputEventInactive = 3,
    kFocusable = 4,
    kIsKeyboardFocusWithin = 5,
    kIsEnabled = 6,
    kRenderTransform = 7,
    kRenderTransformOrigin = 10,
    kRenderSize = 12,
    kClipToBounds = 13,
    kIsMouseOver = 14,
    kIsAnchorWithin = 15,
  };

  // Bits of the packed IsEnabled byte.
  static constexpr std::uint8_t kEnabledEffective = 0x01;
  static constexpr std::uint8_t kEnabledAcceptsInherited = 0x02;
  static constexpr std::uint8_t kEnabledReadOnly = 0x04;
  static constexpr std::uint8_t kEnabledModified = 0x08;
  static constexpr std::uint8_t kEnabledOwn = 0x20;
  static constexpr std::uint8_t kEnabledHandedDown = 0x40;
  static constexpr std::uint8_t kEnabledPendingReference = 0x80;

  UIElement();
  // Leaves every layout queue; the own transforms go after the render
  // transform's reference.
  ~UIElement() override;

  // Builds the class's table into the toolkit's start-up list.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  // --- Layout ---
  // Layout requests. A measure request of an element outside the visual
  // tree takes it out of both queues; otherwise the element joins the queue
  // once, ahead of its queued descendants (logical chain for measure,
  // visual chain for arrange), else at the end.
  void InvalidateMeasure();
  void InvalidateArrange();
  // A redraw request: the element joins the render queue once (the desktop
  // at the front).
  virtual void InvalidateVisual();

  // The layout pass's entry points: a measure with the available size, an
  // arrange in the final rectangle (the parent's coordinates).
  // A panel measured or arranged again offers most children what they had:
  // a child that waits in no queue and gets its own desired size (its last
  // rectangle) keeps its layout, which the inline test settles without a
  // call.
  void Measure(const Size& available) {
    if (!measureLink_.queued && GetDesiredSize() == available) {
      lastAvailableSize_ = available;
      layoutFlags_ &= static_cast<std::uint8_t>(~kMeasureInProgress);
      return;
    }
    RunMeasure(available);
  }
  void Arrange(const RectTemplate<float>& finalRect) {
    if (!arrangeLink_.queued && finalRect == lastArrangeRect_ && GetVisibility() != Visibility::Collapsed) {
      layoutFlags_ &= static_cast<std::uint8_t>(~kArrangeInProgress);
      return;
    }
    RunArrange(finalRect);
  }
  bool IsMeasureInProgress() const { return (layoutFlags_ & kMeasureInProgress) != 0; }
  bool IsArrangeInProgress() const { return (layoutFlags_ & kArrangeInProgress) != 0; }
  const RectTemplate<float>& GetLastArrangeRect() const { return lastArrangeRect_; }
  const Size& GetLastArrangedSize() const { return lastArrangedSize_; }
  const Size& GetLastAvailableSize() const { return lastAvailableSize_; }

  // The layout hooks a derived class fills: the size the element asks for
  // within the available size, and its placement in a rectangle.
  virtual Size MeasureCore(const Size& available) { return available; }
  virtual void ArrangeCore(const RectTemplate<float>& rect);
  // A child's desired size changed: measure this element again unless it
  // is being measured now.
  virtual void OnChildDesiredSizeChanged(UIElement& child);
  // A requeued child's layout property changed (the frame pass tells the
  // child's logical parent): measure again.
  virtual void OnChildLayoutPropertyChanged(UIElement& child);
  // Whether an element whose logical parent chain reaches this one may
  // wait in `queue` (true when unsure): a request of an element with none
  // below it keeps an ordered queue in order. Elements here have no
  // logical children of their own.
  virtual bool MayHaveMeasureRequestsBelow(const MeasureQueue& queue) const {
    static_cast<void>(queue);
    return GetChildrenCount() != 0;
  }
  // Runs a frame pass at once when `visible` is true, no pass is running
  // on this thread and the element waits for measure or arrange.
  virtual void UpdateLayout(bool visible);
  // The element may have lost the right to hold the focus.
  virtual void OnFocusabilityChanged() {}
  // The effective IsEnabled changed.
  virtual void OnIsEnabledChanged() {}
  // The keyboard focus entered (`within`) or left this element's subtree.
  virtual void OnIsKeyboardFocusWithinChanged(bool within) { static_cast<void>(within); }
  // The element's logical parent (null here; framework elements answer
  // their parent).
  virtual UIElement* GetLogicalParent() const { return nullptr; }
  UIElement* AsUIElement() override { return this; }
  // Records the element's drawing into its context; draws nothing here.
  virtual void OnRender(DrawingContext& context) { static_cast<void>(context); }
  // The render size changed: the clip follows it (see ClipToBounds).
  virtual void OnRenderSizeChanged(const SizeChangedInfo& info);
  // Draws the thread's queued elements (it uses no member of the element).
  virtual void RenderPendingVisuals();
  // Copies the input part's anchor-within state into IsAnchorWithin.
  virtual void UpdateIsAnchorWithin(const DependencyPropertyChangedEventArgs& args);

  // Whether the element waits in the thread's measure (arrange) queue.
  // Panels ask this of every child they lay out; most wait nowhere, which
  // the element's own link answers inline.
  bool IsMeasureQueued() const { return measureLink_.queued && IsHeldByMeasureQueue(); }
  bool IsArrangeQueued() const { return arrangeLink_.queued && IsHeldByArrangeQueue(); }
  // Whether the element waits in `queue`, by its own link.
  bool WaitsInMeasureQueue(const MeasureQueue& queue) const { return queue.Holds(this, measureLink_); }
  // Whether the element waits in the render queue.
  bool IsVisualInvalid() const;
  // False from DeferDelete until the deletion: the object is on its way
  // out and should not be handed new work.
  bool IsAlive() const;
  // The last visibility the element computed from IsVisible.
  bool IsVisibleCached() const { return (layoutFlags_ & kVisibleCached) != 0; }
  // Reads IsVisible into the cached state; a change runs UpdateLayout with
  // the new state.
  void RefreshCachedVisibility();

  // --- Properties ---
  const Size& GetDesiredSize() const { return desiredSize_.Get(); }
  Visibility GetVisibility() const { return static_cast<Visibility>(visibility_.Get()); }
  bool GetIsHitTestVisible() const { return isHitTestVisible_.Get(); }
  bool GetIsRoutedInputEventInactive() const { return isRoutedInputEventInactive_.Get(); }
  bool GetFocusable() const { return focusable_.Get(); }
  bool GetIsKeyboardFocusWithin() const { return isKeyboardFocusWithin_.Get(); }
  bool GetIsEnabled() const { return isEnabled_.Get(); }
  std::uint8_t GetIsEnabledPacked() const { return isEnabled_.GetPacked(); }
  Media::Transform* GetRenderTransform() const { return renderTransform_.Get(); }
  const Point& GetRenderTransformOrigin() const { return renderTransformOrigin_.Get(); }
  const Size& GetRenderSize() const { return renderSize_.Get(); }
  bool GetClipToBounds() const { return clipToBounds_.Get(); }
  bool GetIsMouseOver() const { return isMouseOver_.Get(); }
  bool GetIsAnchorWithin() const { return isAnchorWithin_.Get(); }

  // Setters (value, source, notify); true when the write was accepted.
  bool SetDesiredSize(const Size& value, ValueSource source = Local, bool notify = true) {
    return desiredSize_.Set(value, source, notify);
  }
  // A write that stores another value is counted on the thread
  // (`ThreadContext::GetVisibilityChanges`).
  bool SetVisibility(Visibility value, ValueSource source = Local, bool notify = true) {
    if (notify && TakesQuietChanges()) {
      return SetVisibilityQuietly(value, source);
    }
    const std::uint8_t before = visibility_.Get();
    const bool accepted = visibility_.Set(static_cast<std::uint8_t>(value), source, notify);
    if (visibility_.Get() != before) CountVisibilityChange();
    return accepted;
  }
  bool SetIsHitTestVisible(bool value, ValueSource source = Local, bool notify = true) {
    return isHitTestVisible_.Set(value, source, notify);
  }
  bool SetIsRoutedInputEventInactive(bool value, ValueSource source = Local, bool notify = true) {
    return isRoutedInputEventInactive_.Set(value, source, notify);
  }
  bool SetFocusableValue(bool value, ValueSource source = Local, bool notify = true) {
    return focusable_.Set(value, source, notify);
  }
  bool SetIsKeyboardFocusWithin(bool value, ValueSource source = Local, bool notify = true) {
    return isKeyboardFocusWithin_.Set(value, source, notify);
  }
  bool SetIsEnabled(bool value, ValueSource source = Local, bool notify = true) {
    return isEnabled_.Set(value, source, notify);
  }
  bool SetRenderTransform(Media::Transform* value, ValueSource source = Local, bool notify = true) {
    return renderTransform_.Set(value, source, notify);
  }
  bool SetRenderTransformOrigin(const Point& value, ValueSource source = Local, bool notify = true) {
    return renderTransformOrigin_.Set(value, source, notify);
  }
  bool SetRenderSize(const Size& value, ValueSource source = Local, bool notify = true) {
    return renderSize_.Set(value, source, notify);
  }
  bool SetClipToBounds(bool value, ValueSource source = Local, bool notify = true) {
    return clipToBounds_.Set(value, source, notify);
  }
  bool SetIsMouseOver(bool value, ValueSource source = Local, bool notify = true) {
    return isMouseOver_.Set(value, source, notify);
  }
  bool SetIsAnchorWithin(bool value, ValueSource source = Local, bool notify = true) {
    return isAnchorWithin_.Set(value, source, notify);
  }

  // The element's own transforms, created on first use with their centre
  // at RenderSize x RenderTransformOrigin; null until then.
  Media::ScaleTransform& EnsureScaleTransform();
  Media::RotateTransform& EnsureRotateTransform();
  Media::ScaleTransform* GetOwnScaleTransform() const { return ownScale_.get(); }
  Media::RotateTransform* GetOwnRotateTransform() const { return ownRotate_.get(); }

  // The part of the element that neither it nor its visual ancestors up to
  // `ancestor` (or the root) clip away, in its own coordinates. With
  // `keepLastClip`, a clip that leaves nothing replaces the rectangle
  // instead of ending the walk with the empty rectangle.
  RectTemplate<float> GetVisibleRect(const Media::Visual* ancestor, bool keepLastClip) const;

  // --- Input ---
  bool IsInputEnabled() const override { return GetIsEnabled(); }
  bool IsHitTestVisible() const override { return GetIsHitTestVisible(); }
  // `point` in the coordinates of the element's topmost visual ancestor.
  InputElement* InputHitTest(const Point& point) override;
  bool IsVisible() const override;
  void InvokeEvent(RoutedEventArgs& args) override;
  void OnGotKeyboardFocus(RoutedEventArgs& args) override;
  void OnLostKeyboardFocus(RoutedEventArgs& args) override;
  void OnPreviewMouseEnter(RoutedEventArgs& args) override;
  void OnPreviewMouseLeave(RoutedEventArgs& args) override;
  void OnGotAnchor(RoutedEventArgs& args) override;
  void OnLostAnchor(RoutedEventArgs& args) override;
  void OnAnchorVisibleChanged(RoutedEventArgs& args) override;

  // The element's change handling: attached values, layout requests by the
  // metadata flags, the DependencyPropertyChanged event, then the base's.
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  // Runs once for a new object from the frame loop: asks for a layout.
  void Initialize() override;

  // The frame loop's drains: the element was taken from the queue's front
  // in pass `pass`; answers false (and does nothing) when the element was
  // already measured (arranged) from its queue in that pass.
  bool MeasureFromQueue(std::uint32_t pass);
  bool ArrangeFromQueue(std::uint32_t pass, const RectTemplate<float>* desktopRect);

  // A change of the attached "UIElement.Execute" asks the element to run
  // the routed command "ApplicationCommands." + value. Routed commands are
  // not wired here yet: the request is only recorded.
  virtual void ExecuteCommandByName(const Yorb::Misc::Utf8String& commandName) {
    lastCommandRequest_ = commandName;
  }
  const Yorb::Misc::Utf8String& GetLastCommandRequest() const { return lastCommandRequest_; }

 protected:
  // Stores the render size the frame takes from the actual size, with the
  // change handling someone can see (the size's own consequences always).
  void TakeRenderSize(const Size& size);
  // Never hits: the framework element decides its own hits.
  void HitTestCore(const Media::PointHitTestParameters& parameters,
                   Media::PointHitTestResult& result) override;
  void OnVisualParentChanged(Media::Visual* oldParent, Media::Visual* newParent) override;
  void OnVisualOffsetChanged() override;
  void OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) override;
  // The input part's anchor-within state: the anchor element is shown and
  // the keyboard focus is within (false while there is no anchor element).
  virtual bool QueryIsAnchorWithin() const;
  // A style or template with triggers may watch the element's own property
  // changes: once a class marks the element, each change asks
  // `HearsOwnPropertyChanges` whether one does now, and when so the change
  // is delivered to the element itself even when no handler could see it.
  void MarkTriggerScope() { hasTriggerScope_ = true; }
  // Counts a change of Visibility's stored value on the thread's context.
  static void CountVisibilityChange();
  virtual bool HearsOwnPropertyChanges() const { return false; }

  // Whether a change of one of the element's own layout values (Margin,
  // Visibility) may skip the change chain and run only what that chain
  // would do with it: the layout requests of the record's flags and the
  // value's own consequences. So it may while nothing else could act on the
  // change: no bindings, no flag overrides, no triggers, no handler
  // collection anywhere, and the element is exactly of the class named by
  // `SetQuietChangeClass` (a class derived from it may watch its changes in
  // an OnPropertyChanged of its own, and takes the chain). Inline: every
  // such write asks.
  bool TakesQuietChanges() const {
    constexpr std::uint8_t kObserved = kObjectHasBindings | kObjectHasFlagOverrides;
    return quietChangeClass_ != nullptr && (GetObjectFlags() & kObserved) == 0 && !hasTriggerScope_ &&
           !EventHandlerCollection::AnyExist() && IsOfQuietChangeClass();
  }
  // A class whose OnPropertyChanged does nothing with those values beyond
  // the element classes' handling names itself in its constructor; without
  // a name every change takes the chain.
  void SetQuietChangeClass(const std::type_info& type) { quietChangeClass_ = &type; }
  // The layout requests the element classes' OnPropertyChanged makes for a
  // change with these flags, in the same order.
  virtual void RequestLayoutForChange(std::uint32_t flags) { RequestLayoutFor(flags); }
  // UIElement's part of them: the parent's arrange for MetaAttachedPosition,
  // then measure, arrange and redraw.
  void RequestLayoutFor(std::uint32_t flags);

 private:
  // A value whose changes go to the element's change callback.
  template <class T, class Traits = ValueTraits<T>>
  class Slot final : public PropertyValueBase<T, Traits> {
    using Base = PropertyValueBase<T, Traits>;

   public:
    Slot(UIElement& owner, const DependencyProperty& record, T initial, bool readOnly = false)
        : Base(owner, record, std::move(initial), readOnly), element_(owner) {}
    // The slot is final and keeps the base's equality, so the test needs
    // no virtual call; layout writes these values for every element.
    bool Set(const T& value, ValueSource source, bool notify) {
      const auto result = this->WriteKnowingEquality(value, source, this->Base::Equals(value));
      if (result == Base::WriteResult::kRefused) {
        return false;
      }
      if (result == Base::WriteResult::kChanged && notify) {
        element_.RaiseOwnChange(*this);
      }
      return true;
    }
    bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source) {
      const T old = this->Get();
      if (!Base::SetFromText(text, source, false)) {
        return false;
      }
      if (!this->Equals(old)) {
        element_.RaiseOwnChange(*this);
      }
      return true;
    }

   private:
    UIElement& element_;
  };

  // The counted render transform reference.
  class TransformReferenceSlot : public PropertyPointer<Media::Transform> {
    using Base = PropertyPointer<Media::Transform>;

   public:
    TransformReferenceSlot(UIElement& owner, const DependencyProperty& record);
    bool Set(Media::Transform* value, ValueSource source, bool notify);

   private:
    UIElement& element_;
  };

  // IsEnabled in one byte: the element's own value and the value handed
  // down, the effective value being both; a change is told only when the
  // effective value changes. Local writes set the own value and never stop
  // the handed-down value from arriving.
  class EnabledSlot : public PropertyValueCore {
   public:
    EnabledSlot(UIElement& owner, const DependencyProperty& record);
    bool Get() const { return own_ && handedDown_; }
    std::uint8_t GetPacked() const;
    bool Set(bool value, ValueSource source, bool notify);
    bool SetFromText(const Yorb::Misc::Utf8String& text, ValueSource source);

   private:
    UIElement& element_;
    bool own_ = true;
    bool handedDown_ = true;
  };

  friend class ThreadContext;
  friend struct LogicalChain;
  friend struct VisualChain;
  friend struct DeferredLink;
  friend struct ChildSizeLink;

  static constexpr std::uint8_t kVisibleCached = 0x01;
  static constexpr std::uint8_t kMeasureInProgress = 0x02;
  static constexpr std::uint8_t kArrangeInProgress = 0x04;

  // InvalidateArrange's body.
  void RequestArrange();
  // InvalidateMeasure past its common case.
  [[gnu::noinline]] void QueueMeasure();
  // The queues' answers for an element whose link says it waits.
  bool IsHeldByMeasureQueue() const;
  bool IsHeldByArrangeQueue() const;
  // Measure and Arrange past their inline test.
  void RunMeasure(const Size& available);
  void RunArrange(const RectTemplate<float>& finalRect);
  // Stores a new measured size (it differs from the desired size) with the
  // change handling someone can see.
  void TakeMeasuredSize(const Size& measured);

  // The class's change callback: the virtual OnPropertyChanged, then the
  // property's own consequences.
  void RaiseOwnChange(const PropertyValueCore& slot);
  // Whether the element is exactly of the class `SetQuietChangeClass` named.
  bool IsOfQuietChangeClass() const {
    const std::type_info& type = typeid(*this);
    return &type == quietChangeClass_ || type == *quietChangeClass_;
  }
  // A notified Visibility write that `TakesQuietChanges` lets skip the chain.
  bool SetVisibilityQuietly(Visibility value, ValueSource source);
  void OnOwnPropertyChanged(PropertyIndex index);
  // Carries a change of one of the element's attached values to the
  // element's own state.
  void OnAttachedValueChanged(const DependencyPropertyChangedEventArgs& args);
  // The layout raises these for every changed element; while no element
  // anywhere holds a handler collection and the element has no triggers
  // that watch it, nobody can see them, and the test stays inline so such a
  // change pays no call.
  void RaiseDependencyPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
    if (EventHandlerCollection::AnyExist() || hasTriggerScope_) {
      RaiseSeenPropertyChange(args);
    }
  }
  void RaiseSeenPropertyChange(const DependencyPropertyChangedEventArgs& args);
  // The clip of UIElement's own OnRenderSizeChanged.
  void UpdateClip(const Size& renderSize);
  // The own transforms' centres follow RenderSize x RenderTransformOrigin.
  void UpdateTransformCentres();
  // VisualTransform takes the render transform's matrix when one is set.
  void ApplyRenderTransform();
  // The desktop's size becomes the last available size (a window directly
  // below the desktop measures in it).
  void TakeDesktopSize(const Media::Visual* parent);
  void RaiseSimpleEvent(std::uint8_t eventId) {
    if (EventHandlerCollection::AnyExist()) {
      RaiseSeenSimpleEvent(eventId);
    }
  }
  void RaiseSeenSimpleEvent(std::uint8_t eventId);
  // Whether raising `event` here could reach a handler of it: layout raises
  // events on every element whose size changes, and every notified change
  // raises DependencyPropertyChanged; a raise nobody can see is skipped
  // with its route and arguments (and the value text it would format).
  bool CanObserve(const RoutedEvent& event) const;

  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  // Declared before the render transform slot, so the slot lets go of its
  // reference while the own transforms still exist.
  std::unique_ptr<Media::ScaleTransform> ownScale_;
  std::unique_ptr<Media::RotateTransform> ownRotate_;

  Slot<Size> desiredSize_;
  Slot<std::uint8_t, EnumTraits<kVisibilityText>> visibility_;
  Slot<bool> isHitTestVisible_;
  Slot<bool> isRoutedInputEventInactive_;
  Slot<bool> focusable_;
  Slot<bool> isKeyboardFocusWithin_;
  EnabledSlot isEnabled_;
  TransformReferenceSlot renderTransform_;
  Slot<Point, Media::PointTraits> renderTransformOrigin_;
  Slot<Size> renderSize_;
  Slot<bool> clipToBounds_;
  Slot<bool> isMouseOver_;
  Slot<bool> isAnchorWithin_;

  RectTemplate<float> lastArrangeRect_{0.0f, 0.0f, kUnboundedExtent, kUnboundedExtent};
  Size lastArrangedSize_{};
  Size lastAvailableSize_{};
  std::uint8_t layoutFlags_ = 0;
  bool hasTriggerScope_ = false;
  const std::type_info* quietChangeClass_ = nullptr;
  // The visual parent when it is an element (kept by OnVisualParentChanged):
  // the arrange queue orders its requests along these links.
  UIElement* elementParent_ = nullptr;
  // The element's places in the measure and arrange queues; `queued` clear
  // means "not queued" for certain, set is confirmed by the queue (see
  // LayoutQueue::Holds).
  LayoutQueueLink measureLink_;
  LayoutQueueLink arrangeLink_;
  // The element's place in the thread's drawing list (see
  // ThreadContext::HoldsForRender).
  ElementSlot renderLink_;
  // The element's places in the thread's deferred and child-size lists.
  ElementSlot deferredLink_;
  ElementSlot childSizeLink_;
  // The frame pass that last measured (arranged) the element from its
  // queue; see ThreadContext::NextLayoutPass.
  std::uint32_t measuredInPass_ = 0;
  std::uint32_t arrangedInPass_ = 0;
  Yorb::Misc::Utf8String lastCommandRequest_;
};

struct DeferredLink {
  static ElementSlot& Of(UIElement& element) { return element.deferredLink_; }
  static const ElementSlot& Of(const UIElement& element) { return element.deferredLink_; }
};

struct ChildSizeLink {
  static ElementSlot& Of(UIElement& element) { return element.childSizeLink_; }
  static const ElementSlot& Of(const UIElement& element) { return element.childSizeLink_; }
};

// The thread's desktop's drawing context (made when first asked for); null
// without a desktop or once the host is released.
DrawingContext* GetRootDrawingContext();

}  // namespace Tovi
