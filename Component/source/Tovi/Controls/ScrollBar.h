#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Controls/DragEventArgs.h"
#include "Component/source/Tovi/Controls/RangeBase.h"
#include "Component/source/Tovi/Controls/RepeatButton.h"
#include "Component/source/Tovi/Controls/ScrollEventArgs.h"
#include "Component/source/Tovi/Controls/Track.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// A scroll bar: a float range with an orientation and a viewport size, over
// a decrease button, a track with its thumb and an increase button. The
// scroll-bar commands, clicks on the track and drags of the thumb become a
// new Value, announced first through "Scroll" on the bar itself: a handler
// that marks it handled keeps the Value. The range values, the orientation
// and the viewport size flow down to the track at the inherited level. The
// default parts are the bar's own; a template's named parts replace them.
class ScrollBar : public RangeBase<float> {
 public:
  enum ScrollBarPropertyId : std::int32_t {
    kOrientationId = 0,
    kViewportSizeId = 1,
  };
  // The names and style names a scroll viewer gives the default parts.
  struct PartNames {
    const char* decreaseName;
    const char* decreaseStyle;
    const char* increaseName;
    const char* increaseStyle;
    const char* trackStyle;
    const char* thumbStyle;
  };

  ScrollBar();
  ~ScrollBar() override;
  ScrollBar(const ScrollBar&) = delete;
  ScrollBar& operator=(const ScrollBar&) = delete;

  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  float GetViewportSize() const { return viewportSize_.Get(); }
  bool SetOrientation(Orientation value, ValueSource source = Local, bool notify = true);
  bool SetViewportSize(float value, ValueSource source = Local, bool notify = true);

  // The parts in use: the default ones or a template's; null when missing.
  RepeatButton* GetDecreaseButton() const { return decreaseButton_; }
  RepeatButton* GetIncreaseButton() const { return increaseButton_; }
  Track* GetTrack() const { return track_; }
  bool HasDefaultParts() const { return (flags_ & kDefaultPartsFlag) != 0; }
  // Renames the default parts and sets their style names (nothing for
  // parts a template supplied).
  void SetPartNames(const PartNames& names);

  // The default parts' layout: along the axis the three desired lengths
  // add up, across the largest counts; the buttons at the ends, the track
  // between them. With a template's parts, the control's layout.
  Size MeasureOverride(const Size& available) override;
  Size ArrangeOverride(const Size& size) override;
  // A Maximum of 0 disables the bar, any other enables it.
  void OnMaximumChanged(float oldValue, float newValue) override;
  void OnMinimumChanged(float oldValue, float newValue) override;
  void OnValueChanged(float oldValue, float newValue) override;
  void OnExecuted(RoutedEventArgs& args) override;
  // A template's "PART_DecreaseButton", "PART_IncreaseButton" and
  // "PART_Track" replace the default parts.
  void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) override;

 private:
  static constexpr std::uint8_t kDefaultPartsFlag = 0x01;

  static const DependencyProperty& RecordOf(ScrollBarPropertyId id);
  // Orientation re-applies the default parts' settings.
  void OnScrollBarPropertyChanged(ScrollBarPropertyId id);
  template <class Value>
  using BarSlot = ClassValueSlot<ScrollBar, ScrollBarPropertyId, &ScrollBar::RecordOf,
                                 &ScrollBar::OnScrollBarPropertyChanged, Value>;

  void CreateDefaultParts();
  void DestroyDefaultParts();
  void ApplyDefaultPartSettings();
  void AttachTrackHandlers();
  void PassRangeToTrack();
  // With the default parts only the track takes the range, the orientation
  // and the viewport size: they are handed to it as typed inherited writes
  // instead of as texts down the whole subtree (the buttons hold none of
  // them). A template's parts get the texts again.
  void HandValuesToTrackOnly(bool only);
  void AddPart(FrameworkElement& part);
  // Raises "Scroll" on the bar alone; answers whether a handler marked it.
  bool RaiseScroll(std::uint8_t type, float newValue);
  // The bar's answer to a command name, executed as the bar's own.
  void ExecuteOwnCommand(const char* name);
  void OnTrackMouseDown(Object* sender, RoutedEventArgs& args);
  void OnThumbDragDelta(Object* sender, DragDeltaEventArgs& args);
  bool GetBarValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetBarValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  BarSlot<PropertyEnum<kOrientationText>> orientation_;
  BarSlot<PropertyFloat> viewportSize_;
  std::unique_ptr<RepeatButton> ownDecrease_;
  std::unique_ptr<RepeatButton> ownIncrease_;
  std::unique_ptr<Track> ownTrack_;
  RepeatButton* decreaseButton_ = nullptr;
  RepeatButton* increaseButton_ = nullptr;
  Track* track_ = nullptr;
  // The track and thumb the handlers were added to.
  Track* handledTrack_ = nullptr;
  std::uint8_t flags_ = kDefaultPartsFlag;
};

}  // namespace Tovi::Controls
