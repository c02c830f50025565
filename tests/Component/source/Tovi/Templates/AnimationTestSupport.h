#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Templates/Timeline.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Tovi::Templates::Testing {

// An element with a number ("Level"), a text ("Caption") and an integer
// ("Count") that logs every text written to them, equal or not.
class AnimatedProbe final : public FrameworkElement {
 public:
  enum Id : std::int32_t { kLevelId = 0, kCaptionId = 1, kCountId = 2 };

  AnimatedProbe()
      : level_(*this, LevelRecord(), 0.0f), caption_(*this, CaptionRecord()), count_(*this, CountRecord()) {
    AddPropertyData(this, Table());
  }

  float GetLevel() const { return level_.Get(); }
  void SetLevel(float value) { level_.Set(value, Local); }
  void SetCount(std::int32_t value) { count_.Set(value, Local); }
  const std::string& LastWrite() const {
    static const std::string none;
    return writes.empty() ? none : writes.back();
  }

  std::vector<std::string> writes;

 private:
  static const DependencyProperty& LevelRecord() {
    static const DependencyProperty record{"AnimatedProbe.Level", kLevelId, 0};
    return record;
  }
  static const DependencyProperty& CaptionRecord() {
    static const DependencyProperty record{"AnimatedProbe.Caption", kCaptionId, 0};
    return record;
  }
  static const DependencyProperty& CountRecord() {
    static const DependencyProperty record{"AnimatedProbe.Count", kCountId, 0};
    return record;
  }
  static const DependencyPropertyInfo<AnimatedProbe>& Table() {
    static const DependencyProperty* const records[] = {&LevelRecord(), &CaptionRecord(), &CountRecord()};
    static const DependencyPropertyInfo<AnimatedProbe> table(records, &AnimatedProbe::GetOwn,
                                                             &AnimatedProbe::SetOwn);
    return table;
  }
  bool GetOwn(std::int32_t id, Yorb::Misc::Utf8String& out) const {
    switch (id) {
      case kLevelId:
        level_.GetText(out);
        return true;
      case kCaptionId:
        caption_.GetText(out);
        return true;
      case kCountId:
        count_.GetText(out);
        return true;
      default:
        return false;
    }
  }
  bool SetOwn(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
    switch (id) {
      case kLevelId:
        writes.push_back(std::string("Level=") + text.GetBuffer());
        return level_.SetFromText(text, source);
      case kCaptionId:
        writes.push_back(std::string("Caption=") + text.GetBuffer());
        return caption_.SetFromText(text, source);
      case kCountId:
        return count_.SetFromText(text, source);
      default:
        return false;
    }
  }

  PropertyFloat level_;
  PropertyString caption_;
  PropertyInt count_;
};

// A command that counts its executions and keeps the last parameter.
class CountingCommand final : public Input::RoutedCommand {
 public:
  explicit CountingCommand(const char* name) : RoutedCommand(Yorb::Misc::Utf8String(name)) {}

  bool Execute(const Input::CommandParameter& parameter, Input::ICommandTarget* target,
               RoutedEventArgs* sourceArgs) override {
    ++executions;
    lastParameter = parameter;
    hadTarget = target != nullptr;
    hadArgs = sourceArgs != nullptr;
    if (onExecute) {
      onExecute();
    }
    return true;
  }

  std::function<void()> onExecute;

  int executions = 0;
  Input::CommandParameter lastParameter;
  bool hadTarget = false;
  bool hadArgs = false;
};

// The thread's timer passes on a clock the test moves; each clock starts
// past every earlier pass of the thread.
class TestClock {
 public:
  TestClock() : now_(Threading::Timer::GetCurrentTime() + 1000) {}

  // A timer pass at the current time, then the clock moves on by `step`.
  void Pass(std::uint64_t step = 0) {
    Threading::Timer::ProcessTimers(now_);
    now_ += step;
  }
  // A pass `ms` after the previous one.
  void PassAfter(std::uint64_t ms) {
    now_ += ms;
    Threading::Timer::ProcessTimers(now_);
  }
  std::uint64_t Now() const { return now_; }

 private:
  std::uint64_t now_;
};

// Makes the timeline animate the element's property.
inline void Aim(Timeline& timeline, FrameworkElement* element, const char* property = nullptr) {
  StoryboardTargetTable::SetTarget(timeline, element);
  if (property != nullptr) {
    StoryboardTargetTable::SetTargetProperty(timeline, Yorb::Misc::Utf8String(property));
  }
}

// A host that records the sound requests.
class SoundHost final : public Tovi::Test::NullToviHost {
 public:
  void PlaySound(std::int32_t sound, std::int32_t option, float volume, const Vector& position) override {
    log.push_back("play " + std::to_string(sound) + " " + std::to_string(option) + " " +
                  std::to_string(volume) + " " + std::to_string(position.x) + " " +
                  std::to_string(position.w));
  }
  void StopSound(std::int32_t sound) override { log.push_back("stop " + std::to_string(sound)); }

  std::vector<std::string> log;
};

}  // namespace Tovi::Templates::Testing
