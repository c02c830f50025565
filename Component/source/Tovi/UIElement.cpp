#include "Component/source/Tovi/UIElement.h"

#include <algorithm>

#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

namespace {

bool IsQueued(std::vector<DependencyObject*>& (ThreadContext::*queue)(), const DependencyObject* object) {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return false;
  }
  const std::vector<DependencyObject*>& entries = (context->*queue)();
  return std::find(entries.begin(), entries.end(), object) != entries.end();
}

}  // namespace

void UIElement::InvalidateMeasure() {
  ThreadContext::Enqueue(InstallThreadContext().GetMeasureQueue(), *this);
}

void UIElement::InvalidateArrange() {
  ThreadContext::Enqueue(InstallThreadContext().GetArrangeQueue(), *this);
}

bool UIElement::IsMeasureQueued() const {
  return IsQueued(&ThreadContext::GetMeasureQueue, this);
}

bool UIElement::IsArrangeQueued() const {
  return IsQueued(&ThreadContext::GetArrangeQueue, this);
}

void UIElement::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  if (args.propagate) {
    if ((args.flags & MetaAttachedPosition) != 0) {
      if (auto* parent = dynamic_cast<UIElement*>(GetParent())) {
        parent->InvalidateArrange();
      }
    }
    if ((args.flags & MetaAffectsMeasure) != 0) {
      InvalidateMeasure();
    }
    if ((args.flags & MetaAffectsArrange) != 0) {
      InvalidateArrange();
    }
    if ((args.flags & MetaAffectsRender) != 0) {
      InvalidateVisual();
    }
  }
  DependencyObject::OnPropertyChanged(args);
}

}  // namespace Tovi
