#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/SharedItemContainer.h"

namespace Tovi::Templates {

class TriggerBase;
using TriggerCollection = SharedItemContainer<TriggerBase>;

// What a trigger does when it fires. An action can sit in several action
// lists at once and dies with its last list when owned. Destroying it
// destroys its object part first, then leaves every list it is in. Its
// parent is the owner of the action list that holds it (the trigger).
class TriggerAction : public SharedItem, public DependencyObject {
 public:
  // An owned action without context.
  TriggerAction() : TriggerAction(true, 0) {}
  TriggerAction(bool owned, std::uintptr_t context);
  ~TriggerAction() override;

  DependencyObject* GetParent() const override { return parent_; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  // The trigger fired: `args` are the routed event's, `triggers` the
  // collection of the style or template whose trigger fired.
  virtual void Apply(RoutedEventArgs& args, TriggerCollection& triggers) = 0;
  // For actions that start something lasting; the others do nothing.
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;

  std::uintptr_t GetContext() const { return context_; }
  // Set by the action list that takes the action, cleared when it lets go.
  void SetParent(DependencyObject* parent) { parent_ = parent; }

 private:
  std::uintptr_t context_;
  DependencyObject* parent_ = nullptr;
};

// The ordered actions of one trigger (markup order, which is run order).
// An added action's parent becomes the list's owner; an action that leaves
// loses it. Clearing or destroying the list lets every action go in order,
// so those that only this list held are deleted.
class TriggerActionCollection : public SharedItemContainer<TriggerAction> {
 public:
  explicit TriggerActionCollection(DependencyObject* owner = nullptr) : owner_(owner) {}
  ~TriggerActionCollection() override;
  TriggerActionCollection(const TriggerActionCollection&) = delete;
  TriggerActionCollection& operator=(const TriggerActionCollection&) = delete;

  using SharedItemContainer<TriggerAction>::Add;
  // Takes the action as one of its owners.
  void Add(TriggerAction* action) { AddOwned(action); }
  void Remove(TriggerAction& action) { RemoveItem(action); }
  void Clear();

  DependencyObject* GetOwner() const { return owner_; }

 protected:
  void OnItemAdded(TriggerAction& action) override { action.SetParent(owner_); }
  void OnItemRemoved(TriggerAction& action) override { LeaveParent(action); }

 private:
  void LeaveParent(TriggerAction& action) const;
  void LeaveAllParents() const;

  DependencyObject* owner_;
};

}  // namespace Tovi::Templates
