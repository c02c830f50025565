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
// destroys its object part first, then leaves every list it is in.
class TriggerAction : public SharedItem, public DependencyObject {
 public:
  TriggerAction(bool owned, std::uintptr_t context);
  ~TriggerAction() override;

  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  // The trigger fired: `args` are the routed event's, `triggers` the
  // collection of the style or template whose trigger fired.
  virtual void Apply(RoutedEventArgs& args, TriggerCollection& triggers) = 0;
  // For actions that start something lasting.
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;

  std::uintptr_t GetContext() const { return context_; }

 private:
  std::uintptr_t context_;
};

using TriggerActionCollection = SharedItemContainer<TriggerAction>;

}  // namespace Tovi::Templates
