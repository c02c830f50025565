#pragma once

#include <cstdint>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

// A sparkle animation played by the host. The control draws nothing
// itself: it takes its size from the animation file's header (width and
// height in pixels, times the content scale) and hands the file name, the
// sequence, the play flag and the blend value to its template root. The
// file's bytes come from the thread's file cache; the control holds them
// from a source change until the frame initialises it (or the next change).
class SparkleControl : public FrameworkElement {
 public:
  enum PropertyId : std::int32_t {
    kSourceId = 0,
    kSequenceId = 1,
    kPlayId = 2,
    kBlendId = 3,
  };
  // Bytes 8-9 and 10-11 of the file: width and height, little-endian.
  static constexpr std::size_t kWidthOffset = 8;
  static constexpr std::size_t kHeightOffset = 10;
  static constexpr std::size_t kHeaderBytes = 12;

  SparkleControl();
  ~SparkleControl() override;
  SparkleControl(const SparkleControl&) = delete;
  SparkleControl& operator=(const SparkleControl&) = delete;

  const Yorb::Misc::Utf8String& GetSource() const { return source_.Get(); }
  const Yorb::Misc::Utf8String& GetSequence() const { return sequence_.Get(); }
  bool GetPlay() const { return play_.Get(); }
  std::int32_t GetBlend() const { return blend_.Get(); }
  bool SetSource(const Yorb::Misc::Utf8String& value, ValueSource source = Local) {
    return source_.Set(value, source);
  }
  bool SetSequence(const Yorb::Misc::Utf8String& value, ValueSource source = Local) {
    return sequence_.Set(value, source);
  }
  bool SetPlay(bool value, ValueSource source = Local) { return play_.Set(value, source); }
  bool SetBlend(std::int32_t value, ValueSource source = Local) { return blend_.Set(value, source); }

  // The animation's size in pixels from the loaded file; 0 by 0 without one.
  float GetSparkleWidth() const { return width_; }
  float GetSparkleHeight() const { return height_; }
  // The file whose bytes the control holds in the file cache (empty: none).
  const Yorb::Misc::Utf8String& GetHeldFileName() const { return heldFile_; }
  // The source the template root was told of (empty: none).
  const Yorb::Misc::Utf8String& GetCurrentSource() const { return currentSource_; }

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  // The size is only needed for the first layout: the bytes go back to the
  // cache once the frame has initialised the control.
  void OnInitialized() override;
  Size MeasureOverride(const Size& constraint) override;
  Size ArrangeOverride(const Size& finalSize) override;

 protected:
  // The host has just made the control's drawing context: it learns the
  // current source and sequence, and the play flag and blend value once
  // they were ever written.
  void OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) override;

 private:
  // The host's drawing context when it has made one; asking never makes one
  // (a run without a host context plays nothing).
  DrawingContext* AttachedContext();
  void LoadSource(const Yorb::Misc::Utf8String& name);
  Size ScaledSize() const;
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString source_;
  PropertyString sequence_;
  PropertyBool play_;
  PropertyInt blend_;
  Yorb::Misc::Utf8String heldFile_;
  Yorb::Misc::Utf8String currentSource_;
  Yorb::Misc::Utf8String currentSequence_;
  float width_ = 0.0f;
  float height_ = 0.0f;
};

}  // namespace Tovi::Controls
