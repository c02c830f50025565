#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/IValueClip.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Condition operators on a value clip's number A and the record's value B.
enum class ConditionOperator : std::uint8_t {
  kAlways = 0,
  kEqual = 1,
  kNotEqual = 2,
  kGreater = 3,
  kGreaterOrEqual = 4,
  kLess = 5,
  kLessOrEqual = 6,
};

// How a connection or an If branch combines its conditions.
enum class ConditionMode : std::uint8_t { kAll = 0, kAny = 1 };

// One CONDITION_DATA record: a test of a value clip's number or text.
class Condition : public Common::CutSceneObject {
 public:
  explicit Condition(const std::uint8_t* record) : record_(record) {}
  ~Condition() override = default;

  // False when the clip at the record's index is missing.
  bool Holds(const IValueClipLookup& clips) const;
  const std::uint8_t* GetRecord() const { return record_; }

  // The test itself, for records not wrapped in an object.
  static bool Evaluate(const std::uint8_t* record, const IValueClipLookup& clips);

 private:
  const std::uint8_t* record_;
};

// Whether `count` conditions hold under a mode: all (true without any),
// any (false without any), other modes never. `holds(i)` tests condition i;
// evaluation stops as soon as the answer is known.
template <class Test>
bool CombineConditions(std::uint8_t mode, int count, Test&& holds) {
  if (mode == static_cast<std::uint8_t>(ConditionMode::kAll)) {
    for (int i = 0; i < count; ++i) {
      if (!holds(i)) return false;
    }
    return true;
  }
  if (mode == static_cast<std::uint8_t>(ConditionMode::kAny)) {
    for (int i = 0; i < count; ++i) {
      if (holds(i)) return true;
    }
  }
  return false;
}

// Walks condition records: 20 bytes on for a text condition, 8 otherwise.
class ConditionDataIterator : public Common::CutSceneMemoryObject {
 public:
  ConditionDataIterator(const std::uint8_t* first, int count)
      : current_(first), left_(count > 0 ? count : 0) {}
  bool IsValid() const { return left_ > 0; }
  const std::uint8_t* Get() const { return IsValid() ? current_ : nullptr; }
  void Next();
  // The address after the last record walked.
  const std::uint8_t* GetPosition() const { return current_; }

 private:
  const std::uint8_t* current_;
  int left_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
