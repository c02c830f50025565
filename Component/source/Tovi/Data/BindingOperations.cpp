#include "Component/source/Tovi/Data/BindingOperations.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/Data/BindingMaps.h"
#include "Component/source/Tovi/Data/TextViews.h"

namespace Tovi::Data {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::string_view kXPathNodeProperty = "XPathNode";
constexpr std::string_view kDataContextProperty = "DataContext";
constexpr char kRootSelector = '/';

// The element whose property a binding attached to `element` writes: an
// attached value's holder binds its element, a template's element the
// control it belongs to.
DependencyObject* TargetFor(DependencyObject& element) {
  if (element.IsAttachedHolder() || (element.GetObjectFlags() & kObjectInTemplate) != 0) {
    if (DependencyObject* parent = element.GetParent()) {
      return parent;
    }
  }
  return &element;
}

const DependencyProperty* PropertyNamed(const DependencyObject& element, std::string_view name) {
  const DependencyProperty* property = nullptr;
  return element.FindProperty(name, property) != nullptr ? property : nullptr;
}

// Each binding of the range once, in map order: the dispatch works on a
// copy, so that updates may change the maps.
std::vector<BindingBase*> Distinct(const BindingMaps::Map& map, const DependencyProperty* key, bool all) {
  std::vector<BindingBase*> bindings;
  const auto add = [&bindings](BindingBase* binding) {
    if (std::find(bindings.begin(), bindings.end(), binding) == bindings.end()) {
      bindings.push_back(binding);
    }
  };
  if (all) {
    for (const auto& entry : map.GetItems()) {
      add(entry.second);
    }
  } else {
    const auto [first, last] = map.EqualRange(key);
    for (auto it = first; it != last; ++it) {
      add(it->second);
    }
  }
  return bindings;
}

// Whether the element's map still holds the binding (under the key, or
// anywhere when the key is null).
bool StillHolds(const DependencyObject& element, const BindingBase* binding, const DependencyProperty* key) {
  BindingMaps* maps = BindingMaps::Find();
  BindingMaps::Map* map = maps != nullptr ? maps->FindMap(element) : nullptr;
  if (map == nullptr) {
    return false;
  }
  if (key != nullptr) {
    const auto [first, last] = map->EqualRange(key);
    return std::any_of(first, last, [binding](const auto& entry) { return entry.second == binding; });
  }
  return std::any_of(map->GetItems().begin(), map->GetItems().end(),
                     [binding](const auto& entry) { return entry.second == binding; });
}

void Activate(DependencyObject& element, Binding& binding) {
  static_cast<void>(element);
  binding.Activate();
}

}  // namespace

bool CreateBinding(DependencyObject& element, const BindingExpression& expression,
                   const DependencyProperty* targetProperty) {
  auto binding = std::make_unique<Binding>();
  binding->SetTarget(TargetFor(element));
  switch (expression.sourceKind) {
    case BindingSourceKind::kSelf:
      binding->SetSource(&element);
      break;
    case BindingSourceKind::kTemplatedParent:
      binding->SetSource(element.GetTemplatedParent());
      break;
    case BindingSourceKind::kDeferred:
      break;
  }
  binding->converterParameter = TextOf(expression.Get("ConverterParameter"));
  binding->backConverterParameter = TextOf(expression.Get("BackConverterParameter"));
  binding->elementName = TextOf(expression.Get("ElementName"));
  binding->path = TextOf(expression.Get("Path"));
  binding->SetXPath(TextOf(expression.Get("XPath")));
  binding->sourceKey = TextOf(expression.Get("Source"));
  binding->bindingName = TextOf(expression.Get("Name"));
  binding->SetTargetProperty(targetProperty);
  binding->SetMode(ParseBindingMode(expression.Get("Mode")));

  // A form still being built resolves names when its elements initialise;
  // on a live element there is no later point to wait for.
  if (binding->GetSource() == nullptr && !element.IsInitialized()) {
    BindingMaps::Get().AddPending(element, std::move(binding));
    return true;
  }
  // A binding that does not resolve, or has no target property to attach
  // under, is not kept.
  if (targetProperty == nullptr || !ResolveBinding(element, *binding, true)) {
    return false;
  }
  Binding* attached = binding.release();  // owned by the maps now
  if (element.IsInitialized()) {
    Activate(element, *attached);
  }
  return true;
}

bool ResolveBinding(DependencyObject& element, Binding& binding, bool owned) {
  const std::string_view xpath = ViewOf(binding.GetXPath());
  if (!xpath.empty()) {
    DependencyObject* source = &element;
    if (!binding.sourceKey.IsEmpty()) {
      source = dynamic_cast<DependencyObject*>(element.FindResource(ViewOf(binding.sourceKey)));
    }
    if (source != nullptr) {
      binding.SetSource(source);
      binding.SetSourceProperty(
          PropertyNamed(*source, xpath.front() == kRootSelector ? kXPathNodeProperty : kDataContextProperty));
    }
  }
  if (binding.GetSource() == nullptr) {
    if (binding.elementName.IsEmpty()) {
      return false;
    }
    DependencyObject* named = element.FindNameByPath(ViewOf(binding.elementName), true, nullptr);
    if (named == nullptr) {
      return false;
    }
    binding.SetSource(named);
  }
  if (!binding.path.IsEmpty()) {
    binding.SetSourceProperty(PropertyNamed(*binding.GetSource(), ViewOf(binding.path)));
  }
  if (binding.GetTargetProperty() != nullptr) {
    SetBinding(element, *binding.GetTargetProperty(), binding, owned);
  }
  return true;
}

bool SetBinding(DependencyObject& element, const DependencyProperty& property, BindingBase& binding,
                bool owned) {
  if (binding.GetAttachedElement() != nullptr) {
    return false;
  }
  binding.SetOwned(owned);
  binding.SetAttachedElement(&element);
  binding.SetTarget(TargetFor(element));
  binding.SetTargetProperty(&property);
  BindingMaps& maps = BindingMaps::Get();
  maps.Acquire(element).Insert(&property, binding);
  if (DependencyObject* source = binding.GetSource()) {
    const DependencyProperty* key =
        binding.GetSourceProperty() != nullptr ? binding.GetSourceProperty() : &BindingMaps::kNullProperty;
    maps.Acquire(*source).Insert(key, binding);
  }
  return true;
}

bool SetBindingOwned(DependencyObject& element, const DependencyProperty& property, BindingBase* binding) {
  return binding != nullptr && SetBinding(element, property, *binding, true);
}

BindingBase* FindBinding(const DependencyObject& element, const DependencyProperty& property) {
  BindingMaps* maps = BindingMaps::Find();
  BindingMaps::Map* map = maps != nullptr ? maps->FindMap(element) : nullptr;
  if (map == nullptr) {
    return nullptr;
  }
  const auto [first, last] = map->EqualRange(&property);
  return first != last ? first->second : nullptr;
}

bool RemoveBinding(const DependencyObject& element, BindingBase& binding) {
  BindingMaps* maps = BindingMaps::Find();
  BindingMaps::Map* map = maps != nullptr ? maps->FindMap(element) : nullptr;
  if (map == nullptr) {
    return false;
  }
  std::vector<const DependencyProperty*> keys;
  for (const auto& [key, held] : map->GetItems()) {
    if (held == &binding) {
      keys.push_back(key);
    }
  }
  // Each removal may be the binding's last: nothing reads it afterwards.
  for (const DependencyProperty* key : keys) {
    map->Remove(key, binding);
  }
  return !keys.empty();
}

void DetachBinding(BindingBase* binding) {
  if (binding == nullptr) {
    return;
  }
  BindingMaps* maps = BindingMaps::Find();
  DependencyObject* attached = binding->GetAttachedElement();
  DependencyObject* source = binding->GetSource();
  const DependencyProperty* targetKey = binding->GetTargetProperty();
  const DependencyProperty* sourceKey =
      binding->GetSourceProperty() != nullptr ? binding->GetSourceProperty() : &BindingMaps::kNullProperty;
  BindingMaps::Map* attachedMap = attached != nullptr && maps != nullptr ? maps->FindMap(*attached) : nullptr;
  BindingMaps::Map* sourceMap = source != nullptr && maps != nullptr ? maps->FindMap(*source) : nullptr;
  const bool inAttached =
      attachedMap != nullptr && targetKey != nullptr && StillHolds(*attached, binding, targetKey);
  const bool inSource = sourceMap != nullptr && StillHolds(*source, binding, sourceKey);
  binding->SetAttachedElement(nullptr);
  binding->SetSource(nullptr);
  // Neither element may be alive when the binding is used again.
  binding->SetTarget(nullptr);
  // An owned binding dies when it leaves its last map: that removal is the
  // last thing done here.
  if (inAttached) {
    attachedMap->Remove(targetKey, *binding);
  }
  if (inSource) {
    sourceMap->Remove(sourceKey, *binding);
  }
}

void NotifyBindings(DependencyObject& element, const DependencyPropertyChangedEventArgs& args) {
  BindingMaps* maps = BindingMaps::Find();
  BindingMaps::Map* map = maps != nullptr ? maps->FindMap(element) : nullptr;
  if (map == nullptr || args.property == nullptr || map->Count(args.property) == 0) {
    return;
  }
  const std::vector<BindingBase*> bindings = Distinct(*map, args.property, false);
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    // An update may have detached a later binding (or this one).
    if (i == 0 || StillHolds(element, bindings[i], args.property)) {
      bindings[i]->OnValueChanged(*args.property, element);
    }
  }
}

void InitializeBindings(DependencyObject& element) {
  BindingMaps* maps = BindingMaps::Find();
  if (maps == nullptr) {
    return;
  }
  if (BindingMaps::Map* map = maps->FindMap(element)) {
    const std::vector<BindingBase*> bindings = Distinct(*map, nullptr, true);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
      if (i == 0 || StillHolds(element, bindings[i], nullptr)) {
        bindings[i]->Activate();
      }
    }
  }
  for (std::unique_ptr<Binding>& binding : maps->TakePending(element)) {
    if (binding->GetTargetProperty() == nullptr || !ResolveBinding(element, *binding, true)) {
      continue;  // dropped: it never moves a value
    }
    Activate(element, *binding.release());
  }
}

void ReleaseBindings(DependencyObject& element) {
  BindingMaps* maps = BindingMaps::Find();
  if (maps == nullptr) {
    return;
  }
  maps->TakePending(element);
  if (BindingMaps::Map* map = maps->FindMap(element)) {
    const std::vector<BindingBase*> bindings = Distinct(*map, nullptr, true);
    for (BindingBase* binding : bindings) {
      if (StillHolds(element, binding, nullptr)) {
        DetachBinding(binding);
      }
    }
  }
  maps->Erase(element);
}

}  // namespace Tovi::Data
