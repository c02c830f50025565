#pragma once

// Doubles for the trigger tests: an action that records each run (standing
// in for the storyboard and sound actions), an element whose style the
// test fills with triggers, and the routed events the triggers listen to.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/Templates/Style.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"

namespace Tovi::Templates::Testing {

// One run of a recording action.
struct ActionRun {
  std::string action;
  const RoutedEvent* event = nullptr;
  Object* source = nullptr;
};

// Records every Apply (and the lasting-action calls) into a shared log.
class RecordingAction final : public TriggerAction {
 public:
  RecordingAction(std::vector<ActionRun>& runs, std::string name) : runs_(&runs), name_(std::move(name)) {}

  void Apply(RoutedEventArgs& args, TriggerCollection& /*triggers*/) override {
    runs_->push_back({name_, args.routedEvent, args.source});
  }
  void Stop() override { runs_->push_back({name_ + " stop"}); }
  void Pause() override { runs_->push_back({name_ + " pause"}); }
  void Resume() override { runs_->push_back({name_ + " resume"}); }

 private:
  std::vector<ActionRun>* runs_;
  std::string name_;
};

// The names of the actions that ran, in order.
inline std::vector<std::string> RunNames(const std::vector<ActionRun>& runs) {
  std::vector<std::string> names;
  for (const ActionRun& run : runs) {
    names.push_back(run.action);
  }
  return names;
}

// A framework element holding a style whose triggers the test adds; the
// element owns the style.
class StyledElement : public FrameworkElement {
 public:
  StyledElement() {
    style_ = new Style(this, Yorb::Misc::Utf8String("TestStyle"));
    SetStyle(style_);
  }

  Style& GetTestStyle() { return *style_; }
  // Adds a trigger (owned by the style's collection) and answers it.
  template <class T>
  T& AddTrigger() {
    auto* trigger = new T(style_, this);
    style_->GetTriggers().AddOwned(trigger);
    return *trigger;
  }

 private:
  Style* style_ = nullptr;
};

// Registers the toolkit's routed events for one test.
class TriggerFixture : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRoutedEvents(events_); }

  static const RoutedEvent* Event(RoutedEventId id) { return RoutedEvents::Get(id); }

  StartupList events_;
  std::vector<ActionRun> runs_;
};

}  // namespace Tovi::Templates::Testing
