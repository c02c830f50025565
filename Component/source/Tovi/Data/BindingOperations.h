#pragma once

#include "Component/source/Tovi/Data/Binding.h"
#include "Component/source/Tovi/Data/BindingBase.h"
#include "Component/source/Tovi/Data/BindingExpression.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/DependencyProperty.h"

// An element's side of bindings: creation from an expression, resolution of
// the source, attachment to both elements, the change dispatch, the
// initialisation step and detachment. All of it runs on the thread that
// owns the elements and takes no lock.
namespace Tovi::Data {

// Builds a binding for `targetProperty` of `element` from a parsed
// expression. A binding whose source is known is resolved and attached at
// once, else it waits for the element's initialisation (then an element
// named later in the same form is found). True when the binding was kept.
bool CreateBinding(DependencyObject& element, const BindingExpression& expression,
                   const DependencyProperty* targetProperty);
// Finds the source element and property and attaches the binding; false
// (nothing attached) when no source element is found.
bool ResolveBinding(DependencyObject& element, Binding& binding, bool owned = true);
// Attaches `binding` to `element` as its target and to its source. A
// binding attached to another element is left alone (false).
bool SetBinding(DependencyObject& element, const DependencyProperty& property, BindingBase& binding,
                bool owned);
// The same, with the maps owning the binding; null is ignored.
bool SetBindingOwned(DependencyObject& element, const DependencyProperty& property, BindingBase* binding);
// The first binding entered under the property in the element's map.
BindingBase* FindBinding(const DependencyObject& element, const DependencyProperty& property);
// Removes the binding's entries from this element's map only (an owned
// binding dies with its last entry); false when the map held none.
bool RemoveBinding(const DependencyObject& element, BindingBase& binding);
// Removes the binding from both of its elements' maps (an owned binding
// dies with its last entry); null is ignored.
void DetachBinding(BindingBase* binding);

// The element hooks.
void NotifyBindings(DependencyObject& element, const DependencyPropertyChangedEventArgs& args);
void InitializeBindings(DependencyObject& element);
void ReleaseBindings(DependencyObject& element);

}  // namespace Tovi::Data
