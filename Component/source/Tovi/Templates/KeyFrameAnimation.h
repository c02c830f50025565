#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Templates {

class PropertyAnimationUsingKeyFrames;

// One frame of a key-frame animation: at KeyTime the target property is
// set to Value.
class StringKeyFrame : public DependencyObject {
 public:
  enum PropertyId : std::int32_t { kKeyTimeId = 0, kValueId = 1 };

  explicit StringKeyFrame(PropertyAnimationUsingKeyFrames* animation);
  ~StringKeyFrame() override;

  DependencyObject* GetParent() const override;
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  TimeSpan GetKeyTime() const { return keyTime_.Get(); }
  const Yorb::Misc::Utf8String& GetValue() const { return value_.Get(); }
  bool SetKeyTime(TimeSpan time, ValueSource source = Local) { return keyTime_.Set(time, source); }
  bool SetValue(const Yorb::Misc::Utf8String& value, ValueSource source = Local) {
    return value_.Set(value, source);
  }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyAnimationUsingKeyFrames* animation_;
  PropertyTimeSpan keyTime_;
  PropertyString value_;
};

// Sets the target property to each key frame's text as the clock passes
// the frame's time; several frames passed in one tick are written in order.
// With AutoReverse the frames are replayed mirrored around Duration.
class PropertyAnimationUsingKeyFrames : public AnimationTimeline {
 public:
  struct Entry {
    std::int64_t time = 0;
    Yorb::Misc::Utf8String value;
  };

  PropertyAnimationUsingKeyFrames();
  ~PropertyAnimationUsingKeyFrames() override;

  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override { return static_cast<int>(keyFrames_.size()); }

  // A new key frame of this animation, after the others.
  StringKeyFrame* AddKeyFrame();

  std::int64_t Prepare() override;
  void Update(const TimelineProgress& progress) override;
  void OnRestart(bool reversed) override;
  void OnIteration(bool reversed) override { OnRestart(reversed); }

  const std::vector<Entry>& GetKeyTable() const { return table_; }

 private:
  void Write(FrameworkElement& target, std::string_view property, const Entry& entry);

  std::vector<std::unique_ptr<StringKeyFrame>> keyFrames_;
  std::vector<Entry> table_;
  std::size_t cursor_ = 0;
  std::int64_t last_ = 0;
};

}  // namespace Tovi::Templates
