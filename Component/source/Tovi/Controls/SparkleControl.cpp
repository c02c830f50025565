#include "Component/source/Tovi/Controls/SparkleControl.h"

#include <span>
#include <typeinfo>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/Utility/FileDataCache.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kSparkleSource{"SparkleControl.Source", SparkleControl::kSourceId, 0};
const DependencyProperty kSparkleSequence{"SparkleControl.Sequence", SparkleControl::kSequenceId, 0};
const DependencyProperty kSparklePlay{"SparkleControl.Play", SparkleControl::kPlayId, 0};
const DependencyProperty kSparkleBlend{"SparkleControl.Blend", SparkleControl::kBlendId, 0};
const DependencyProperty* const kSparkleRecords[] = {&kSparkleSource, &kSparkleSequence, &kSparklePlay,
                                                     &kSparkleBlend};

const DependencyPropertyInfo<SparkleControl>& SparkleTable(
    DependencyPropertyInfo<SparkleControl>::Getter getter,
    DependencyPropertyInfo<SparkleControl>::Setter setter) {
  static const DependencyPropertyInfo<SparkleControl> table(kSparkleRecords, getter, setter);
  return table;
}

float SparkleHeaderValue(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<float>(bytes[offset] | (bytes[offset + 1] << 8));
}

bool SparkleValueWasWritten(const PropertyValueCore& value) {
  return (value.GetState() & kStateModified) != 0;
}

}  // namespace

SparkleControl::SparkleControl()
    : source_(*this, kSparkleSource),
      sequence_(*this, kSparkleSequence),
      play_(*this, kSparklePlay, false),
      blend_(*this, kSparkleBlend, 0) {
  BuildTypePath<SparkleControl>("SparkleControl");
  AddPropertyData(this, SparkleTable(&SparkleControl::GetOwnValue, &SparkleControl::SetOwnValue));
  // OnPropertyChanged answers the sparkle's own values only, so Margin and
  // Visibility changes of a plain sparkle control may skip the chain.
  SetQuietChangeClass(typeid(SparkleControl));
  SetToviStyleControlName(Yorb::Misc::Utf8String("SparkleControl"));
  play_.Set(true, Local);
}

SparkleControl::~SparkleControl() {
  LoadSource(Yorb::Misc::Utf8String());
}

DrawingContext* SparkleControl::AttachedContext() {
  return HasDrawingContext() ? GetDrawingContext() : nullptr;
}

void SparkleControl::OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) {
  if (context != nullptr) {
    if (!currentSource_.IsEmpty()) {
      context->SetSparkleSource(currentSource_.GetBuffer());
    }
    if (!currentSequence_.IsEmpty()) {
      context->SetSparkleSequence(currentSequence_.GetBuffer());
    }
    if (SparkleValueWasWritten(play_)) {
      context->SetSparklePlay(GetPlay());
    }
    if (SparkleValueWasWritten(blend_)) {
      context->SetSparkleBlend(GetBlend());
    }
  }
  FrameworkElement::OnDrawingContextAttached(context, previous);
}

void SparkleControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  FrameworkElement::OnPropertyChanged(args);
  DrawingContext* root = AttachedContext();
  if (args.property == &kSparkleSource) {
    LoadSource(GetSource());
  } else if (args.property == &kSparkleSequence) {
    if (root != nullptr) {
      root->SetSparkleSequence(GetSequence().GetBuffer());
    }
    currentSequence_ = GetSequence();
  } else if (args.property == &kSparklePlay) {
    if (root != nullptr) {
      root->SetSparklePlay(GetPlay());
    }
  } else if (args.property == &kSparkleBlend) {
    if (root != nullptr) {
      root->SetSparkleBlend(GetBlend());
    }
  }
}

void SparkleControl::OnInitialized() {
  FrameworkElement::OnInitialized();
  if (!heldFile_.IsEmpty()) {
    Utility::FileDataCache::Release(heldFile_);
    heldFile_ = Yorb::Misc::Utf8String();
  }
}

void SparkleControl::LoadSource(const Yorb::Misc::Utf8String& name) {
  if (!heldFile_.IsEmpty()) {
    Utility::FileDataCache::Release(heldFile_);
  }
  DrawingContext* root = AttachedContext();
  if (!currentSource_.IsEmpty() && root != nullptr) {
    root->SetSparkleSource("");
  }
  width_ = 0.0f;
  height_ = 0.0f;
  currentSource_ = Yorb::Misc::Utf8String();
  heldFile_ = Yorb::Misc::Utf8String();
  if (name.IsEmpty()) {
    return;
  }
  const std::span<const std::uint8_t> bytes = Utility::FileDataCache::Acquire(name);
  if (bytes.data() == nullptr) {
    Utility::FileDataCache::Release(name);
  } else if (bytes.size() < kHeaderBytes) {
    // The size fields lie past the end: the host could not play it either.
    DebugPrint(__FILE__, __LINE__, __func__, "sparkle file \"%s\" is shorter than its header (%zu bytes)",
               name.GetBuffer(), bytes.size());
    Utility::FileDataCache::Release(name);
  } else {
    width_ = SparkleHeaderValue(bytes, kWidthOffset);
    height_ = SparkleHeaderValue(bytes, kHeightOffset);
    heldFile_ = name;
    currentSource_ = name;
    if (root != nullptr) {
      root->SetSparkleSource(name.GetBuffer());
    }
  }
  InvalidateMeasure();
}

Size SparkleControl::ScaledSize() const {
  const float scale = GetContentScale();
  return Size{width_ * scale, height_ * scale};
}

Size SparkleControl::MeasureOverride(const Size& constraint) {
  static_cast<void>(constraint);
  return ScaledSize();
}

Size SparkleControl::ArrangeOverride(const Size& finalSize) {
  FrameworkElement::ArrangeOverride(finalSize);
  return ScaledSize();
}

bool SparkleControl::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kSourceId:
      source_.GetText(out);
      return true;
    case kSequenceId:
      sequence_.GetText(out);
      return true;
    case kPlayId:
      play_.GetText(out);
      return true;
    case kBlendId:
      blend_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool SparkleControl::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kSourceId:
      return source_.SetFromText(text, source);
    case kSequenceId:
      return sequence_.SetFromText(text, source);
    case kPlayId:
      return play_.SetFromText(text, source);
    case kBlendId:
      return blend_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
