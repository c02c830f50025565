#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"

namespace Tovi::Templates {

// The base of the pause, resume and stop actions: they find an action by
// BeginStoryboardName among the actions of the triggers of their own style
// or template, keep it after the first successful search (until the name is
// written again), and pass it their one operation.
class StoryboardControlAction : public TriggerAction {
 public:
  static constexpr std::int32_t kBeginStoryboardNameId = 0;

  StoryboardControlAction();
  ~StoryboardControlAction() override;

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  void Apply(RoutedEventArgs& args, TriggerCollection& triggers) override;
  void Stop() override {}
  void Pause() override {}
  void Resume() override {}

  const Yorb::Misc::Utf8String& GetBeginStoryboardName() const { return name_.Get(); }
  bool SetBeginStoryboardName(const Yorb::Misc::Utf8String& name, ValueSource source = Local) {
    return name_.Set(name, source);
  }
  // The cached target, or null.
  TriggerAction* GetTarget() const { return target_ != nullptr ? target_->Get() : nullptr; }

 protected:
  // What the action does to its target.
  virtual void Control(TriggerAction& target) = 0;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString name_;
  std::unique_ptr<StoryboardTarget> target_;
};

class PauseStoryboard final : public StoryboardControlAction {
 public:
  PauseStoryboard();

 protected:
  void Control(TriggerAction& target) override { target.Pause(); }
};

class ResumeStoryboard final : public StoryboardControlAction {
 public:
  ResumeStoryboard();

 protected:
  void Control(TriggerAction& target) override { target.Resume(); }
};

class StopStoryboard final : public StoryboardControlAction {
 public:
  StopStoryboard();

 protected:
  void Control(TriggerAction& target) override { target.Stop(); }
};

}  // namespace Tovi::Templates
