#pragma once

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Markup {

// The arguments of a reader's Completed event: the reader's result, which
// a handler takes over (TakeResult), and the handled byte that stops the
// dispatch.
struct AsyncCompletedEventArgs : RoutedEventArgs {
  explicit AsyncCompletedEventArgs(AutoPtr<XamlControlContainer>* owner) : result(owner) {}

  // The container, now the caller's; null when an earlier handler took it.
  XamlControlContainer* TakeResult() {
    if (result == nullptr) {
      return nullptr;
    }
    XamlControlContainer* container = result->GetTyped();
    result->Release();
    return container;
  }

  AutoPtr<XamlControlContainer>* result;
};

// A member function of an owner, called with the reader as sender.
template <class Owner>
using AsyncCompletedEventHandler = MemberDelegate<Owner, AsyncCompletedEventArgs>;

}  // namespace Tovi::Markup
