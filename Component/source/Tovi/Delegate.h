#pragma once

#include <cstdint>
#include <type_traits>

#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/SharedItem.h"

namespace Tovi {

class RoutedEvent;

// A handler that several collections can share: the routed event it was
// added for (set by the collection's event accessor) and whether it also
// sees events that arrive already handled.
template <class Sender, class Args>
class DelegateBase : public SharedItem {
 public:
  DelegateBase() = default;
  ~DelegateBase() override = default;

  // Calls the bound handler. The handler may destroy this delegate (by
  // removing it from its last container); nothing of it is read afterwards.
  virtual void Invoke(Sender* sender, Args& args) = 0;

  const RoutedEvent* GetRoutedEvent() const { return routedEvent_; }
  void SetRoutedEvent(const RoutedEvent* event) { routedEvent_ = event; }
  bool GetHandledEventsToo() const { return handledEventsToo_ != 0; }
  void SetHandledEventsToo(bool value) { handledEventsToo_ = value ? 1 : 0; }

 private:
  const RoutedEvent* routedEvent_ = nullptr;
  std::uint8_t handledEventsToo_ = 0;
};

// The handler of the toolkit's events and commands.
class Delegate : public DelegateBase<Object, RoutedEventArgs> {};

// A member function of an owner bound as a handler. A handler of a derived
// argument kind is called only with arguments of that kind; others pass it
// by, since the event it is bound to decides the kind and a mismatch is a
// wiring mistake, not something to call the member function with.
template <class Owner, class Args>
class MemberDelegate final : public Delegate {
 public:
  using Method = void (Owner::*)(Object* sender, Args& args);

  MemberDelegate(Owner& owner, Method method) : owner_(owner), method_(method) {}

  void Invoke(Object* sender, RoutedEventArgs& args) override {
    Owner& owner = owner_;
    const Method method = method_;
    if constexpr (std::is_base_of_v<Args, RoutedEventArgs>) {
      (owner.*method)(sender, args);
    } else {
      if (auto* typed = dynamic_cast<Args*>(&args)) {
        (owner.*method)(sender, *typed);
      }
    }
  }

 private:
  Owner& owner_;
  Method method_;
};

// The handler kinds by argument kind.
template <class Owner>
using EventHandler = MemberDelegate<Owner, EventArgs>;
template <class Owner>
using RoutedEventHandler = MemberDelegate<Owner, RoutedEventArgs>;
template <class Owner>
using ExecutedRoutedEventHandler = MemberDelegate<Owner, ExecutedRoutedEventArgs>;
template <class Owner>
using CanExecuteRoutedEventHandler = MemberDelegate<Owner, CanExecuteRoutedEventArgs>;
template <class Owner>
using KeyEventHandler = MemberDelegate<Owner, KeyEventArgs>;
template <class Owner>
using MouseButtonEventHandler = MemberDelegate<Owner, MouseButtonEventArgs>;
template <class Owner>
using PadEventHandler = MemberDelegate<Owner, PadEventArgs>;

// A new handler of the member function's kind, for an owning add.
template <class Owner, class Args>
MemberDelegate<Owner, Args>* MakeHandler(Owner& owner, void (Owner::*method)(Object*, Args&)) {
  return new MemberDelegate<Owner, Args>(owner, method);
}

}  // namespace Tovi
