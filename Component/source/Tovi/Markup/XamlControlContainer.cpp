#include "Component/source/Tovi/Markup/XamlControlContainer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"

namespace Tovi::Markup {

namespace {

using Yorb::Misc::Utf8String;

Utf8String WithCounter(const Utf8String& name, int counter) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, XamlControlContainer::kNameCounterFormat, counter);
  std::string text(name.GetBuffer(), name.GetByteLength());
  text += suffix;
  return Utf8String(text);
}

}  // namespace

XamlControlContainer::XamlControlContainer(void* owner) : owner_(owner) {
  BuildTypePath<XamlControlContainer>("XamlControlContainer");
}

XamlControlContainer::~XamlControlContainer() {
  ReleaseAll();
  for (const HeldCommand& held : commands_) {
    // A command made by name also dies with the last input binding or
    // command source holding it, uses or not: only a command still alive
    // under its name is read or given back.
    if (held.counted && Input::RoutedCommand::IsAlive(held.command) &&
        Input::RoutedCommand::Find(held.name) == held.command) {
      Input::RoutedCommand::Release(held.name);
    }
  }
}

void XamlControlContainer::RegisterName(Utf8String& name, FrameworkElement* element) {
  if (element == nullptr) {
    return;
  }
  if (MarkupThreadState* state = MarkupThreadState::Find()) {
    XamlControlContainer* other = state->FindOwner(*element);
    if (other != nullptr && other != this) {
      other->Unregister(element);
    }
  }
  Utf8String candidate = name;
  for (int counter = 1; names_.contains(candidate); ++counter) {
    candidate = WithCounter(name, counter);
  }
  name = candidate;
  Store(candidate, *element);
}

void XamlControlContainer::ReplaceName(const Utf8String& name, FrameworkElement* element) {
  if (element == nullptr) {
    return;
  }
  if (MarkupThreadState* state = MarkupThreadState::Find()) {
    XamlControlContainer* other = state->FindOwner(*element);
    if (other != nullptr && other != this) {
      other->Unregister(element);
    }
  }
  const auto found = names_.find(name);
  if (found != names_.end() && found->second != element) {
    FrameworkElement* previous = found->second;
    names_.erase(found);
    // The earlier element keeps its owner only while it has another name here.
    const bool stillNamed = std::any_of(names_.begin(), names_.end(),
                                        [&](const auto& entry) { return entry.second == previous; });
    if (!stillNamed) {
      MarkupThreadState::Get().SetOwner(*previous, nullptr);
    }
  }
  Store(name, *element);
}

void XamlControlContainer::Store(const Utf8String& name, FrameworkElement& element) {
  names_[name] = &element;
  MarkupThreadState& state = MarkupThreadState::Get();
  state.SetOwner(element, this);
  state.AddContainer(*this);
}

FrameworkElement* XamlControlContainer::Find(const Utf8String& name) const {
  const auto found = names_.find(name);
  return found == names_.end() ? nullptr : found->second;
}

bool XamlControlContainer::Contains(const Object* object) const {
  const auto* element = dynamic_cast<const FrameworkElement*>(object);
  if (element == nullptr) {
    return false;
  }
  return std::any_of(names_.begin(), names_.end(),
                     [&](const auto& entry) { return entry.second == element; });
}

void XamlControlContainer::Unregister(FrameworkElement* element) {
  if (element == nullptr) {
    return;
  }
  if (element == rootWindow_) {
    rootWindow_ = nullptr;
  }
  const auto found =
      std::find_if(names_.begin(), names_.end(), [&](const auto& entry) { return entry.second == element; });
  if (found == names_.end()) {
    return;
  }
  names_.erase(found);
  MarkupThreadState* state = MarkupThreadState::Find();
  if (state == nullptr) {
    return;
  }
  if (state->FindOwner(*element) == this) {
    state->SetOwner(*element, nullptr);
  }
  if (names_.empty()) {
    state->RemoveContainer(*this);
  }
}

void XamlControlContainer::UnregisterAll() {
  while (!names_.empty()) {
    Unregister(names_.begin()->second);
  }
}

void XamlControlContainer::ForgetDestroyed(const FrameworkElement* element) {
  std::erase_if(names_, [&](const auto& entry) { return entry.second == element; });
  adopted_.erase(element);
  if (rootWindow_ == element) {
    rootWindow_ = nullptr;
  }
  if (firstElement_ == element) {
    firstElement_ = nullptr;
  }
  if (names_.empty()) {
    if (MarkupThreadState* state = MarkupThreadState::Find()) {
      state->RemoveContainer(*this);
    }
  }
}

void XamlControlContainer::ReleaseAll() {
  // The elements to hand over, each once: the named ones the markup made,
  // and the root window and first element even when they carry no name.
  std::vector<FrameworkElement*> candidates;
  auto consider = [&](FrameworkElement* element) {
    if (element != nullptr && adopted_.contains(element) &&
        std::find(candidates.begin(), candidates.end(), element) == candidates.end()) {
      candidates.push_back(element);
    }
  };
  for (const auto& entry : names_) {
    consider(entry.second);
  }
  consider(rootWindow_);
  consider(firstElement_);

  std::vector<FrameworkElement*> released;
  for (FrameworkElement* element : candidates) {
    if (IsProgramDesktop(*element)) {
      continue;
    }
    // An element inside another one goes with its parent.
    const bool topLevel =
        element->GetParent() == nullptr || element == rootWindow_ || element == firstElement_;
    if (topLevel) {
      released.push_back(element);
    }
  }
  // A root window or first element inside another released element goes
  // with it: deleting it on its own as well would delete it twice.
  const std::vector<FrameworkElement*> all = released;
  std::erase_if(released, [&](const FrameworkElement* element) {
    for (const FrameworkElement* above = element->GetLogicalParent(); above != nullptr;
         above = above->GetLogicalParent()) {
      if (std::find(all.begin(), all.end(), above) != all.end()) {
        return true;
      }
    }
    return false;
  });
  UnregisterAll();
  rootWindow_ = nullptr;
  firstElement_ = nullptr;
  adopted_.clear();
  if (released.empty()) {
    return;
  }
  MarkupThreadState& state = MarkupThreadState::Get();
  for (FrameworkElement* element : released) {
    state.QueueRelease(std::unique_ptr<FrameworkElement>(element));
  }
}

void XamlControlContainer::ReleaseAllContainers() {
  MarkupThreadState* state = MarkupThreadState::Find();
  if (state == nullptr) {
    return;
  }
  // ReleaseAll takes each container out of the list with its last name;
  // one that keeps none would stay, so the list is taken whole first.
  std::vector<XamlControlContainer*> containers;
  containers.swap(state->GetContainers());
  for (XamlControlContainer* container : containers) {
    container->ReleaseAll();
  }
  state->GetContainers().clear();
}

std::size_t XamlControlContainer::FlushReleaseQueue() {
  MarkupThreadState* state = MarkupThreadState::Find();
  return state == nullptr ? 0 : state->FlushReleaseQueue();
}

Input::RoutedCommand* XamlControlContainer::GetCommand(const Utf8String& name) {
  Input::RoutedCommand* command = Input::RoutedCommand::Find(name);
  if (command == nullptr) {
    command = Input::RoutedCommand::GetOrCreate(name);
    commands_.push_back({command, true, name});
    return command;
  }
  const bool held = std::any_of(commands_.begin(), commands_.end(),
                                [&](const HeldCommand& entry) { return entry.command == command; });
  if (held) {
    return command;
  }
  if (Input::RoutedCommand::IsAlive(command)) {
    // A use of our own keeps a command made at run time alive while the
    // markup refers to it.
    command = Input::RoutedCommand::GetOrCreate(name);
    commands_.push_back({command, true, name});
  } else {
    commands_.push_back({command, false, name});
  }
  return command;
}

void XamlControlContainer::AdoptElement(FrameworkElement& element) {
  if (firstElement_ == nullptr) {
    firstElement_ = &element;
  }
  adopted_.insert(&element);
}

bool XamlControlContainer::Show() {
  if (rootWindow_ == nullptr) {
    return false;
  }
  rootWindow_->SetVisibility(Visibility::Visible);
  rootWindow_->Focus();
  return true;
}

void XamlControlContainer::Close() {
  if (rootWindow_ != nullptr) {
    rootWindow_->SetVisibility(Visibility::Collapsed);
  }
}

bool XamlControlContainer::IsProgramDesktop(const FrameworkElement& element) {
  return element.IsKindOf("DesktopWindow");
}

}  // namespace Tovi::Markup
