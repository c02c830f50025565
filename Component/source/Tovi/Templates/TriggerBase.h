#pragma once

#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Templates {

class FrameworkTemplate;

// A trigger of a style or template: a shared item (a trigger collection
// holds it) with its list of actions. Its parent is the template whose
// collection holds it, its owner the element that template was built for.
// The derived triggers decide when it fires; it never remembers whether it
// is "on", and nothing it did is undone.
//
// "IsMouseOperation" and "IsAnchorOperation" (both true by default) let a
// trigger sit out one input mode: the trigger goes on when
// IsAnchorOperation equals the current anchor mode, or IsMouseOperation
// equals the mouse mode.
class TriggerBase : public SharedItem, public DependencyObject {
 public:
  enum PropertyId : std::int32_t { kIsMouseOperationId = 0, kIsAnchorOperationId = 1 };

  TriggerBase() : TriggerBase(nullptr, nullptr) {}
  TriggerBase(FrameworkTemplate* templ, FrameworkElement* owner);
  ~TriggerBase() override;

  DependencyObject* GetParent() const override;
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override;

  // Runs the trigger for an element's event; true when it fired (its
  // actions ran). The base never fires.
  virtual bool Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers);
  // The first action whose name equals `name` byte for byte, or null.
  virtual TriggerAction* FindActionByName(std::string_view name) const;

  TriggerActionCollection& GetActions() { return actions_; }
  const TriggerActionCollection& GetActions() const { return actions_; }
  FrameworkTemplate* GetTemplate() const { return template_; }
  FrameworkElement* GetOwner() const { return owner_; }

  bool GetIsMouseOperation() const { return isMouseOperation_.Get(); }
  bool GetIsAnchorOperation() const { return isAnchorOperation_.Get(); }
  bool SetIsMouseOperation(bool value) { return isMouseOperation_.Set(value, Local); }
  bool SetIsAnchorOperation(bool value) { return isAnchorOperation_.Set(value, Local); }

  // Whether the current input mode lets the trigger go on (the toolkit's
  // anchor shown: anchor mode; otherwise mouse mode).
  bool PassesOperationFilter() const;

 protected:
  // Runs every action in order with the event's arguments.
  void RunActions(RoutedEventArgs& args, TriggerCollection& triggers);

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  TriggerActionCollection actions_;
  FrameworkTemplate* template_;
  FrameworkElement* owner_;
  PropertyBool isMouseOperation_;
  PropertyBool isAnchorOperation_;
};

// Offers an event that reached `element` to a collection's triggers in
// order, unless the arguments are handled; the first that fires ends the
// scan (true). A property change is offered only to the triggers of the
// element whose property changed, even while the event passes others.
bool EvaluateTriggers(TriggerCollection& triggers, DependencyObject& element, RoutedEventArgs& args);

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
