#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/RangeBase.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/UIElementEventArgs.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

class Track;
struct DragDeltaEventArgs;

// A range control moved by its track: dragging the track's thumb, clicks on
// the track (a large step toward the click) and the slider commands. Its
// tree is a `Track` named "PART_Track" (built in code when no template is
// given). Command results land on the SmallChange grid, truncated toward
// zero; a finished drag snaps to the nearest grid point. A SmallChange of 0
// means no grid: steps are taken as they are and nothing snaps.
template <class T>
class SliderTemplate : public RangeBase<T> {
 public:
  enum PropertyId : std::int32_t {
    kIsDirectionReversedId = 0,
    kOrientationId = 1,
  };

  // The least size of the thumb, and the length the track's viewport gives
  // the thumb whatever the range.
  static constexpr float kThumbLength = 8.0f;
  // A new slider ranges from 0 to this.
  static constexpr T kInitialMaximum = T{10};

  SliderTemplate();
  ~SliderTemplate() override;
  SliderTemplate(const SliderTemplate&) = delete;
  SliderTemplate& operator=(const SliderTemplate&) = delete;

  // Kept for styles; the slider's own code does not read it (the track has
  // its own).
  bool GetIsDirectionReversed() const { return isDirectionReversed_.Get(); }
  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  bool SetIsDirectionReversed(bool value, ValueSource source = Local) {
    return isDirectionReversed_.Set(value, source, true);
  }
  bool SetOrientation(Orientation value, ValueSource source = Local) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source, true);
  }

  // The track the template's "PART_Track" is, or null.
  Track* GetTrack() const { return track_; }

  void CreateDefaultTemplate() override;
  // The template's tree is attached: the slider takes its "PART_Track".
  void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) override;
  void OnRenderSizeChanged(const SizeChangedInfo& info) override;
  void OnExecuted(RoutedEventArgs& args) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  void OnTrackMouseLeftButtonDown(Object* sender, RoutedEventArgs& args);
  void OnThumbDragDelta(Object* sender, DragDeltaEventArgs& args);
  void OnThumbDragCompleted(Object* sender, RoutedEventArgs& args);
  void AttachTrack(Track* track);
  void DetachTrack();
  void HandDownValues();
  // The style names and the track's alignments of the orientation, then
  // the track's viewport.
  void ApplyOrientation();
  void UpdateViewportSize();
  // Value + step, truncated toward zero onto the SmallChange grid.
  void StepOnGrid(T step);
  // Value to the nearest point of the SmallChange grid.
  void SnapToGrid();

  PropertyBool isDirectionReversed_;
  PropertyEnum<kOrientationText> orientation_;
  Track* track_ = nullptr;
  // The track of the template built in code, while that template is the
  // one applied (the template owns it).
  Track* defaultTrack_ = nullptr;
  Templates::FrameworkTemplate* defaultTemplate_ = nullptr;
  MemberDelegate<SliderTemplate, RoutedEventArgs> trackMouseHandler_;
  MemberDelegate<SliderTemplate, DragDeltaEventArgs> dragDeltaHandler_;
  MemberDelegate<SliderTemplate, RoutedEventArgs> dragCompletedHandler_;
};

extern template class SliderTemplate<float>;
extern template class SliderTemplate<std::int32_t>;

// The slider markup makes; the integer one is made by code only.
using Slider = SliderTemplate<float>;
using IntegerSlider = SliderTemplate<std::int32_t>;

}  // namespace Tovi::Controls
