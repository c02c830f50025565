#include "Component/source/Tovi/Templates/KeyFrameAnimation.h"

#include <algorithm>
#include <string_view>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kStringKeyFrameKeyTime{"StringKeyFrame.KeyTime", StringKeyFrame::kKeyTimeId, 0};
const DependencyProperty kStringKeyFrameValue{"StringKeyFrame.Value", StringKeyFrame::kValueId, 0};
const DependencyProperty* const kStringKeyFrameRecords[] = {&kStringKeyFrameKeyTime, &kStringKeyFrameValue};

const DependencyPropertyInfo<StringKeyFrame>& StringKeyFrameTable(
    DependencyPropertyInfo<StringKeyFrame>::Getter getter,
    DependencyPropertyInfo<StringKeyFrame>::Setter setter) {
  static const DependencyPropertyInfo<StringKeyFrame> table(kStringKeyFrameRecords, getter, setter);
  return table;
}

using KeyTimeBits = std::uint64_t;

}  // namespace

StringKeyFrame::StringKeyFrame(PropertyAnimationUsingKeyFrames* animation)
    : animation_(animation), keyTime_(*this, kStringKeyFrameKeyTime), value_(*this, kStringKeyFrameValue) {
  BuildTypePath<StringKeyFrame>("StringKeyFrame");
  AddPropertyData(this, StringKeyFrameTable(&StringKeyFrame::GetOwnValue, &StringKeyFrame::SetOwnValue));
}

StringKeyFrame::~StringKeyFrame() = default;

DependencyObject* StringKeyFrame::GetParent() const {
  return animation_;
}

bool StringKeyFrame::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kKeyTimeId:
      keyTime_.GetText(out);
      return true;
    case kValueId:
      value_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool StringKeyFrame::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kKeyTimeId:
      return keyTime_.SetFromText(text, source);
    case kValueId:
      return value_.SetFromText(text, source);
    default:
      return false;
  }
}

PropertyAnimationUsingKeyFrames::PropertyAnimationUsingKeyFrames() {
  BuildTypePath<PropertyAnimationUsingKeyFrames>("PropertyAnimationUsingKeyFrames");
}

PropertyAnimationUsingKeyFrames::~PropertyAnimationUsingKeyFrames() = default;

DependencyObject* PropertyAnimationUsingKeyFrames::GetChild(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= keyFrames_.size()) {
    return nullptr;
  }
  return keyFrames_[static_cast<std::size_t>(index)].get();
}

StringKeyFrame* PropertyAnimationUsingKeyFrames::AddKeyFrame() {
  keyFrames_.push_back(std::make_unique<StringKeyFrame>(this));
  return keyFrames_.back().get();
}

std::int64_t PropertyAnimationUsingKeyFrames::Prepare() {
  std::vector<const StringKeyFrame*> sorted;
  sorted.reserve(keyFrames_.size());
  for (const auto& frame : keyFrames_) {
    sorted.push_back(frame.get());
  }
  std::sort(sorted.begin(), sorted.end(), [](const StringKeyFrame* a, const StringKeyFrame* b) {
    return KeyTimeBits(a->GetKeyTime().GetMilliseconds()) < KeyTimeBits(b->GetKeyTime().GetMilliseconds());
  });
  const std::int64_t duration = sorted.empty() ? 0 : sorted.back()->GetKeyTime().GetMilliseconds();
  SetDuration(TimeSpan(duration), Local);
  last_ = 0;
  table_.clear();
  for (const StringKeyFrame* frame : sorted) {
    table_.push_back({frame->GetKeyTime().GetMilliseconds(), frame->GetValue()});
  }
  if (GetAutoReverse()) {
    // The second half of a forward-and-back pair replays the frames
    // mirrored around Duration.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
      const auto mirrored = static_cast<std::int64_t>(KeyTimeBits(2) * KeyTimeBits(duration) -
                                                      KeyTimeBits((*it)->GetKeyTime().GetMilliseconds()));
      table_.push_back({mirrored, (*it)->GetValue()});
    }
  }
  cursor_ = 0;
  return AnimationTimeline::Prepare();
}

void PropertyAnimationUsingKeyFrames::OnRestart(bool reversed) {
  if (reversed) {
    last_ = GetActivePeriod();
    cursor_ = table_.empty() ? 0 : table_.size() - 1;
  } else {
    last_ = 0;
    cursor_ = 0;
  }
}

void PropertyAnimationUsingKeyFrames::Write(FrameworkElement& target, std::string_view property,
                                            const Entry& entry) {
  target.SetValueFromString(property, entry.value, Local);
}

void PropertyAnimationUsingKeyFrames::Update(const TimelineProgress& progress) {
  const std::int64_t t = progress.pairTime;
  const Yorb::Misc::Utf8String* name = nullptr;
  FrameworkElement* target = StoryboardTargetTable::Resolve(*this, name);
  if (target != nullptr && name->GetByteLength() != 0 && !table_.empty()) {
    const std::string_view property(name->GetBuffer(), static_cast<std::size_t>(name->GetByteLength()));
    if (KeyTimeBits(t) < KeyTimeBits(last_)) {
      // Time went backward: walk back over the frames at or after t.
      if (cursor_ >= table_.size()) {
        cursor_ = table_.size() - 1;
      }
      while (KeyTimeBits(table_[cursor_].time) >= KeyTimeBits(t)) {
        Write(*target, property, table_[cursor_]);
        if (cursor_ == 0) {
          break;
        }
        --cursor_;
      }
    } else {
      while (cursor_ < table_.size() && KeyTimeBits(table_[cursor_].time) <= KeyTimeBits(t)) {
        Write(*target, property, table_[cursor_]);
        ++cursor_;
      }
    }
  }
  last_ = t;
}

}  // namespace Tovi::Templates
