#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/RangeBase.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

class ControlTemplate;
class ProgressBarTrack;

// A range control that shows its value as a bar inside a track (the
// installer's and the patch phase's gauges, the name plate's hit-point
// gauge). Without a template from a style it builds a track with one
// indicator whose length is the fraction of the range; a template that
// comes later replaces that tree and the bar then updates nothing of it.
// A range of zero width (Maximum equal to Minimum) shows no bar.
class ProgressBar : public RangeBase<float> {
 public:
  enum PropertyId : std::int32_t {
    kIsDirectionReversedId = 0,
    kOrientationId = 1,
  };

  // A new bar ranges from 0 to this.
  static constexpr float kInitialMaximum = 100.0f;

  ProgressBar();
  ~ProgressBar() override;
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  bool GetIsDirectionReversed() const { return isDirectionReversed_.Get(); }
  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  bool SetIsDirectionReversed(bool value, ValueSource source = Local) {
    return isDirectionReversed_.Set(value, source, true);
  }
  bool SetOrientation(Orientation value, ValueSource source = Local) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source, true);
  }

  // The track of the tree built in code while that tree is the one in use;
  // null otherwise.
  ProgressBarTrack* GetDefaultTrack() const { return defaultTrack_; }

  void CreateDefaultTemplate() override;
  void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  void OnMaximumChanged(float oldValue, float newValue) override;
  void OnMinimumChanged(float oldValue, float newValue) override;
  void OnValueChanged(float oldValue, float newValue) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  void UpdateIndicator();

  PropertyBool isDirectionReversed_;
  PropertyEnum<kOrientationText> orientation_;
  // The tree built in code; the Template property owns it.
  ProgressBarTrack* defaultTrack_ = nullptr;
  Templates::FrameworkTemplate* defaultTemplate_ = nullptr;
};

}  // namespace Tovi::Controls
