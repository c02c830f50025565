#pragma once

#include "Component/source/Tovi/BindingExpressionFactory.h"

namespace Tovi {
class ThreadContext;
}

namespace Tovi::Data {

// The "{Binding" factory the thread contexts use: binding texts become
// bindings, and the element hooks reach the thread's binding maps. It has
// no state of its own (the maps are per thread), so one serves every
// thread.
class BindingFactory final : public BindingExpressionFactory {
 public:
  static BindingFactory& Get();

  bool CreateBinding(DependencyObject& target, const DependencyProperty& property,
                     const Yorb::Misc::Utf8String& expression) override;
  bool IsBindingExpression(const Yorb::Misc::Utf8String& text) const override;
  void NotifyBindings(DependencyObject& element, const DependencyPropertyChangedEventArgs& args) override;
  void InitializeBindings(DependencyObject& element) override;
  void ReleaseBindings(DependencyObject& element) override;

 private:
  BindingFactory() = default;
};

// Installs the factory in the calling thread's context (made when the
// thread has none); every thread that builds bound elements calls it, a
// background reader's worker included.
void InstallBindings();
// The same for a given context.
void InstallBindings(ThreadContext& context);

}  // namespace Tovi::Data
