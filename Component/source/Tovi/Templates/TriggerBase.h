#pragma once

#include <string_view>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

// A trigger of a style or template: a shared item (a trigger collection
// holds it) with its list of actions. The markup's triggers (event,
// property and data triggers) decide when it fires.
class TriggerBase : public SharedItem, public DependencyObject {
 public:
  TriggerBase();
  ~TriggerBase() override;

  // Its template, when a template's collection holds it.
  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  // Runs the trigger for an element's event; true when it fired. The base
  // never fires.
  virtual bool Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers);
  // The first action whose name equals `name` byte for byte, or null.
  virtual TriggerAction* FindActionByName(std::string_view name) const;

  TriggerActionCollection& GetActions() { return actions_; }
  const TriggerActionCollection& GetActions() const { return actions_; }

 private:
  TriggerActionCollection actions_;
};

// The first action named `name` among the actions of the collection's
// triggers, in collection order; null when none is.
TriggerAction* FindActionByName(const TriggerCollection& triggers, std::string_view name);

// The target of a storyboard pause, resume or stop action, found once on
// first use and kept: it holds the action as one of its holders, so the
// action lives while it is the target, and an action destroyed anyway is
// forgotten.
class StoryboardTarget final : public SharedItemContainerBase {
 public:
  StoryboardTarget() = default;
  ~StoryboardTarget() override;

  // The cached action, or the first one the collection names (then cached).
  TriggerAction* Find(const TriggerCollection& triggers, std::string_view name);
  TriggerAction* Get() const { return target_; }

  void ForgetItem(const SharedItem& item) override;

 private:
  TriggerAction* target_ = nullptr;
};

}  // namespace Tovi::Templates
