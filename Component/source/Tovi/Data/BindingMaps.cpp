#include "Component/source/Tovi/Data/BindingMaps.h"

#include <utility>

#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Data {

const DependencyProperty BindingMaps::kNullProperty{"", 0, 0};

BindingMaps& BindingMaps::Get() {
  ThreadContext& context = ThreadContext::Install();
  if (auto* maps = static_cast<BindingMaps*>(context.GetSlot(ThreadContextSlotId::kBindings))) {
    return *maps;
  }
  auto maps = std::make_unique<BindingMaps>();
  BindingMaps& made = *maps;
  context.SetSlot(ThreadContextSlotId::kBindings, std::move(maps));
  return made;
}

BindingMaps* BindingMaps::Find() {
  const ThreadContext* context = ThreadContext::Get();
  return context != nullptr ? static_cast<BindingMaps*>(context->GetSlot(ThreadContextSlotId::kBindings))
                            : nullptr;
}

const XmlElementTexts* BindingMaps::GetXmlElementTexts() {
  const BindingMaps* maps = Find();
  return maps != nullptr ? maps->xmlTexts_ : nullptr;
}

BindingMaps::Map& BindingMaps::Acquire(DependencyObject& element) {
  Entry& entry = entries_[&element];
  if (!entry.map) {
    entry.map = std::make_unique<Map>();
  }
  element.MarkHasBindings();
  return *entry.map;
}

BindingMaps::Map* BindingMaps::FindMap(const DependencyObject& element) {
  const auto it = entries_.find(&element);
  return it != entries_.end() ? it->second.map.get() : nullptr;
}

void BindingMaps::AddPending(DependencyObject& element, std::unique_ptr<Binding> binding) {
  entries_[&element].pending.push_back(std::move(binding));
  element.MarkHasBindings();
}

std::vector<std::unique_ptr<Binding>> BindingMaps::TakePending(const DependencyObject& element) {
  const auto it = entries_.find(&element);
  if (it == entries_.end()) {
    return {};
  }
  return std::exchange(it->second.pending, {});
}

void BindingMaps::Erase(const DependencyObject& element) {
  const auto it = entries_.find(&element);
  if (it == entries_.end()) {
    return;
  }
  // Taken out first: a binding the map lets go of may reach the maps again.
  Entry entry = std::move(it->second);
  entries_.erase(it);
}

void BindingMaps::MergeFrom(ThreadContextSlot& other) {
  auto& worker = static_cast<BindingMaps&>(other);
  for (auto& [element, entry] : worker.entries_) {
    Entry& mine = entries_[element];
    if (!mine.map) {
      mine.map = std::move(entry.map);
    } else if (entry.map) {
      for (const auto& [property, binding] : entry.map->GetItems()) {
        mine.map->Insert(property, *binding);
      }
    }
    for (auto& binding : entry.pending) {
      mine.pending.push_back(std::move(binding));
    }
  }
  worker.entries_.clear();
  if (xmlTexts_ == nullptr) {
    xmlTexts_ = worker.xmlTexts_;
  }
}

}  // namespace Tovi::Data
