#pragma once

#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "Component/source/Tovi/Visual.h"

namespace Tovi {

// The element layer between visuals and framework elements;
// input, layout and rendering grow here. A change of a property reaches the
// layout through its metadata flags: measure, arrange and redraw requests,
// and for the attached positions a new arrangement of the parent.
// Its input part raises events on behalf of the element itself; an element
// receives routed input also while its window is inactive only when asked.
// The visual part knows the element's input part as its owner.
class UIElement : public Media::Visual, public InputElement {
 public:
  UIElement() : Media::Visual(static_cast<InputElement*>(this)), InputElement(static_cast<Object*>(this)) {
    SetRoutedInputEventInactive(false);
    BuildTypePath<UIElement>("UIElement");
    AttachClassTable(ClassTable::kUIElement);
  }

  // Builds the class's table into the toolkit's start-up list.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  // Layout requests: the element joins the thread's measure (arrange) queue
  // once, in the order of the requests, until the layout pass takes it.
  void InvalidateMeasure();
  void InvalidateArrange();
  // A redraw request; kept until drawing takes it.
  virtual void InvalidateVisual() { visualInvalid_ = true; }

  // The layout pass's entry points: a measure with the available size, an
  // arrange in the final rectangle (the parent's coordinates).
  void Measure(const Size& available);
  void Arrange(const RectTemplate<float>& finalRect);
  const Size& GetDesiredSize() const { return desiredSize_; }
  Visibility GetVisibility() const { return visibility_; }
  bool SetVisibility(Visibility value);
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
  // The element's visibility as layout sees it changed to `visible`.
  virtual void UpdateLayout(bool visible);
  // The element may have lost the right to hold the focus.
  virtual void OnFocusabilityChanged() {}
  // The element's logical parent (null here; framework elements answer
  // their parent).
  virtual UIElement* GetLogicalParent() const { return nullptr; }

  bool IsMeasureQueued() const;
  bool IsArrangeQueued() const;
  bool IsVisualInvalid() const { return visualInvalid_; }

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

  // The parts of the element's render transform that the attached
  // "RenderTransform.ScaleX", "RenderTransform.ScaleY" and
  // "RenderTransform.AngleZ" (degrees) set.
  struct RenderTransformParts {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angleZ = 0.0f;
  };
  const RenderTransformParts& GetRenderTransformParts() const { return renderTransform_; }

  // A change of the attached "UIElement.Execute" asks the element to run
  // the routed command "ApplicationCommands." + value. Routed commands are
  // not wired here yet: the request is only recorded.
  virtual void ExecuteCommandByName(const Yorb::Misc::Utf8String& commandName) {
    lastCommandRequest_ = commandName;
  }
  const Yorb::Misc::Utf8String& GetLastCommandRequest() const { return lastCommandRequest_; }

 private:
  // Carries a change of one of the element's attached values to the
  // element's own state.
  void OnAttachedValueChanged(const DependencyPropertyChangedEventArgs& args);

  // The values behind the table's records come with the class's growth;
  // until then every id answers false.
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  static constexpr std::uint8_t kMeasureInProgress = 0x02;
  static constexpr std::uint8_t kArrangeInProgress = 0x04;

  bool visualInvalid_ = false;
  Size desiredSize_{};
  Visibility visibility_ = Visibility::Visible;
  RectTemplate<float> lastArrangeRect_{0.0f, 0.0f, 100000.0f, 100000.0f};
  Size lastArrangedSize_{};
  Size lastAvailableSize_{};
  std::uint8_t layoutFlags_ = 0;
  RenderTransformParts renderTransform_;
  Yorb::Misc::Utf8String lastCommandRequest_;
};

}  // namespace Tovi
