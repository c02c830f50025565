#pragma once

#include "Component/source/Tovi/InputElement.h"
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

  bool visualInvalid_ = false;
  RenderTransformParts renderTransform_;
  Yorb::Misc::Utf8String lastCommandRequest_;
};

}  // namespace Tovi
