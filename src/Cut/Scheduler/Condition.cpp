#include "src/Cut/Scheduler/Condition.h"

#include <cstring>

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

bool Condition::Holds(const IValueClipLookup& clips) const {
  return Evaluate(record_, clips);
}

bool Condition::Evaluate(const std::uint8_t* record, const IValueClipLookup& clips) {
  const IValueClip* clip = clips.GetValueClip(I16(record + 2));
  if (clip == nullptr) return false;
  const auto op = static_cast<ConditionOperator>(record[0]);
  if (record[1] == kTextValueType) {
    const char* text = clip->GetText();
    if (text == nullptr) text = "";
    const bool equal = std::strncmp(text, reinterpret_cast<const char*>(record + 4), kConditionTextSize) == 0;
    switch (op) {
      case ConditionOperator::kAlways:
        return true;
      case ConditionOperator::kEqual:
        return equal;
      case ConditionOperator::kNotEqual:
        return !equal;
      default:
        return false;
    }
  }
  const std::int32_t a = clip->GetValue16();
  const std::int32_t b = I32(record + 4);
  switch (op) {
    case ConditionOperator::kAlways:
      return true;
    case ConditionOperator::kEqual:
      return a == b;
    case ConditionOperator::kNotEqual:
      return a != b;
    case ConditionOperator::kGreater:
      return a > b;
    case ConditionOperator::kGreaterOrEqual:
      return a >= b;
    case ConditionOperator::kLess:
      return a < b;
    case ConditionOperator::kLessOrEqual:
      return a <= b;
  }
  return false;
}

void ConditionDataIterator::Next() {
  if (!IsValid()) return;
  current_ += ConditionSize(current_);
  --left_;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
