#include "Component/source/Tovi/Data/BindingFactory.h"

#include <string_view>

#include "Component/source/Tovi/Data/BindingExpression.h"
#include "Component/source/Tovi/Data/BindingOperations.h"
#include "Component/source/Tovi/Data/TextViews.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Data {

BindingFactory& BindingFactory::Get() {
  static BindingFactory factory;
  return factory;
}

bool BindingFactory::CreateBinding(DependencyObject& target, const DependencyProperty& property,
                                   const Yorb::Misc::Utf8String& expression) {
  const std::optional<BindingExpression> parsed = ParseBindingExpression(ViewOf(expression));
  return parsed.has_value() && Data::CreateBinding(target, *parsed, &property);
}

bool BindingFactory::IsBindingExpression(const Yorb::Misc::Utf8String& text) const {
  return ParseBindingExpression(ViewOf(text)).has_value();
}

void BindingFactory::NotifyBindings(DependencyObject& element,
                                    const DependencyPropertyChangedEventArgs& args) {
  Data::NotifyBindings(element, args);
}

void BindingFactory::InitializeBindings(DependencyObject& element) {
  Data::InitializeBindings(element);
}

void BindingFactory::ReleaseBindings(DependencyObject& element) {
  Data::ReleaseBindings(element);
}

void InstallBindings() {
  InstallBindings(ThreadContext::Install());
}

void InstallBindings(ThreadContext& context) {
  context.SetBindingFactory(&BindingFactory::Get());
}

}  // namespace Tovi::Data
