#include "Component/source/Tovi/Controls/ProgressBar.h"

#include <memory>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/ProgressBarTrack.h"

namespace Tovi::Controls {

namespace {

constexpr std::uint32_t kProgressBarFlags = MetaInherits | MetaInheritable;

const DependencyProperty kProgressBarIsDirectionReversed{
    "ProgressBar.IsDirectionReversed", ProgressBar::kIsDirectionReversedId, kProgressBarFlags};
const DependencyProperty kProgressBarOrientation{"ProgressBar.Orientation", ProgressBar::kOrientationId,
                                                 kProgressBarFlags};
const DependencyProperty* const kProgressBarRecords[] = {&kProgressBarIsDirectionReversed,
                                                         &kProgressBarOrientation};

const DependencyPropertyInfo<ProgressBar>& ProgressBarTable(
    DependencyPropertyInfo<ProgressBar>::Getter getter, DependencyPropertyInfo<ProgressBar>::Setter setter) {
  static const DependencyPropertyInfo<ProgressBar> table(kProgressBarRecords, getter, setter);
  return table;
}

}  // namespace

ProgressBar::ProgressBar()
    : isDirectionReversed_(*this, kProgressBarIsDirectionReversed, false),
      orientation_(*this, kProgressBarOrientation, static_cast<std::uint8_t>(Orientation::Horizontal)) {
  BuildTypePath<ProgressBar>("ProgressBar");
  AddPropertyData(this, ProgressBarTable(&ProgressBar::GetOwnValue, &ProgressBar::SetOwnValue));
  SetMaximum(kInitialMaximum);
  SetFocusableValue(false, Local, true);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::CreateDefaultTemplate() {
  auto* track = new ProgressBarTrack();
  auto owned = std::make_unique<ControlTemplate>(this, track);
  defaultTrack_ = track;
  defaultTemplate_ = owned.get();
  SetTemplate(std::move(owned), Local, true);
  if (defaultTrack_ == nullptr) {
    return;
  }
  defaultTrack_->SetReversed(GetIsDirectionReversed());
  defaultTrack_->SetVertical(GetOrientation() == Orientation::Vertical);
  UpdateIndicator();
}

void ProgressBar::OnTemplateChanged(Templates::FrameworkTemplate* previous,
                                    Templates::FrameworkTemplate* next) {
  RangeBase<float>::OnTemplateChanged(previous, next);
  if (defaultTemplate_ != nullptr && next != defaultTemplate_) {
    // The control drops the unused template, and the track with it.
    defaultTrack_ = nullptr;
    defaultTemplate_ = nullptr;
  }
}

void ProgressBar::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  RangeBase<float>::OnPropertyChanged(args);
  if (args.property == &kProgressBarOrientation) {
    if (defaultTrack_ != nullptr) {
      defaultTrack_->SetVertical(GetOrientation() == Orientation::Vertical);
    }
    UpdateIndicator();
  } else if (args.property == &kProgressBarIsDirectionReversed) {
    if (defaultTrack_ != nullptr) {
      defaultTrack_->SetReversed(GetIsDirectionReversed());
    }
  }
}

void ProgressBar::OnMaximumChanged(float oldValue, float newValue) {
  RangeBase<float>::OnMaximumChanged(oldValue, newValue);
  UpdateIndicator();
}

void ProgressBar::OnMinimumChanged(float oldValue, float newValue) {
  RangeBase<float>::OnMinimumChanged(oldValue, newValue);
  UpdateIndicator();
}

void ProgressBar::OnValueChanged(float oldValue, float newValue) {
  RangeBase<float>::OnValueChanged(oldValue, newValue);
  UpdateIndicator();
}

void ProgressBar::UpdateIndicator() {
  if (defaultTrack_ == nullptr) {
    return;
  }
  const float value = GetValue();
  const float minimum = GetMinimum();
  const float range = GetMaximum() - minimum;
  defaultTrack_->GetIndicator().SetVisibility(value != minimum ? Visibility::Visible : Visibility::Collapsed,
                                              Local, true);
  // An empty range has no fraction: 0/0 would hand the layout a NaN length.
  defaultTrack_->SetFraction(range != 0.0f ? (value - minimum) / range : 0.0f);
}

bool ProgressBar::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kIsDirectionReversedId:
      isDirectionReversed_.GetText(out);
      return true;
    case kOrientationId:
      orientation_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ProgressBar::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kIsDirectionReversedId:
      return isDirectionReversed_.SetFromText(text, source);
    case kOrientationId:
      return orientation_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
