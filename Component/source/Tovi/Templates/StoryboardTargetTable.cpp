#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"

#include <atomic>
#include <iterator>
#include <memory>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Templates/Timeline.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Templates {

namespace {

constexpr ThreadContextSlotId kTargetSlot = ThreadContextSlotId::kStoryboardTargets;
constexpr std::string_view kTargetNameProperty = "Storyboard.TargetName";

const Yorb::Misc::Utf8String& EmptyText() {
  static const Yorb::Misc::Utf8String empty;
  return empty;
}

}  // namespace

std::uint64_t StoryboardTargetTable::NextGeneration() {
  // Only an atomic counter, no shared table state.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

StoryboardTargetTable& StoryboardTargetTable::ForThread() {
  ThreadContext& context = InstallThreadContext();
  if (context.GetSlot(kTargetSlot) == nullptr) {
    context.SetSlot(kTargetSlot, std::make_unique<StoryboardTargetTable>());
  }
  // Only this class sets the slot, so its type is known.
  return static_cast<StoryboardTargetTable&>(*context.GetSlot(kTargetSlot));
}

StoryboardTargetTable* StoryboardTargetTable::Find() {
  ThreadContext* context = GetThreadContext();
  return context == nullptr ? nullptr : static_cast<StoryboardTargetTable*>(context->GetSlot(kTargetSlot));
}

FrameworkElement* StoryboardTargetTable::ResolveName(DependencyObject& from, std::string_view name) {
  return dynamic_cast<FrameworkElement*>(from.FindNameByPath(name, true, nullptr));
}

FrameworkElement* StoryboardTargetTable::GetTarget(Timeline& timeline) {
  if (StoryboardTargetTable* table = Find()) {
    const auto found = table->records_.find(&timeline);
    if (found != table->records_.end() && found->second.target != nullptr) {
      return found->second.target;
    }
  }
  // A timeline that never had the name carries no holder for it: reading
  // would make one.
  const ThreadContext* context = GetThreadContext();
  Yorb::Misc::Utf8String name;
  if (context == nullptr || !context->HasAttachedValue(timeline, kTargetNameProperty) ||
      !timeline.GetValueAsString(kTargetNameProperty, name) || name.GetByteLength() == 0) {
    return nullptr;
  }
  FrameworkElement* element = ResolveName(
      timeline, std::string_view(name.GetBuffer(), static_cast<std::size_t>(name.GetByteLength())));
  if (element != nullptr) {
    SetTarget(timeline, element);
  }
  return element;
}

FrameworkElement* StoryboardTargetTable::ResolveWritable(Timeline& timeline) {
  StoryboardTargetCache& cache = timeline.GetTargetCache();
  const StoryboardTargetTable* table = Find();
  if (table != nullptr && cache.generation == table->generation_ && cache.target != nullptr) {
    return cache.target;
  }
  // Resolve keeps a target only when it has a property name.
  const Yorb::Misc::Utf8String* property = nullptr;
  Resolve(timeline, property);
  return cache.target;
}

FrameworkElement* StoryboardTargetTable::Resolve(Timeline& timeline,
                                                 const Yorb::Misc::Utf8String*& property) {
  StoryboardTargetCache& cache = timeline.GetTargetCache();
  Yorb::Misc::Utf8String& cachedProperty = timeline.GetCachedTargetProperty();
  const StoryboardTargetTable* table = Find();
  if (table != nullptr && cache.generation == table->generation_ && cache.target != nullptr) {
    property = &cachedProperty;
    return cache.target;
  }
  // Nothing is kept until a target with a property name is found again: a
  // name is resolved again on the next use.
  cache.target = nullptr;
  FrameworkElement* target = GetTarget(timeline);
  if (target == nullptr) {
    property = nullptr;
    return nullptr;
  }
  table = Find();
  cachedProperty = GetTargetProperty(timeline);
  property = &cachedProperty;
  const std::string_view name(cachedProperty.GetBuffer(),
                              static_cast<std::size_t>(cachedProperty.GetByteLength()));
  if (table == nullptr || name.empty()) {
    return target;
  }
  cache.generation = table->generation_;
  cache.target = target;
  cache.record = nullptr;
  if (name.find('.') == std::string_view::npos) {
    const DependencyProperty* record = nullptr;
    if (target->FindProperty(name, record) != nullptr) {
      cache.record = record;
    }
  }
  return target;
}

bool StoryboardTargetTable::WriteTarget(Timeline& timeline, const Yorb::Misc::Utf8String& text) {
  const StoryboardTargetCache& cache = timeline.GetTargetCache();
  if (cache.record != nullptr) {
    return cache.target->SetValueFromString(*cache.record, text, Local);
  }
  const Yorb::Misc::Utf8String& property = timeline.GetCachedTargetProperty();
  const std::string_view name(property.GetBuffer(), static_cast<std::size_t>(property.GetByteLength()));
  return cache.target->SetValueFromString(name, text, Local);
}

const Yorb::Misc::Utf8String& StoryboardTargetTable::GetTargetProperty(const Timeline& timeline) {
  const StoryboardTargetTable* table = Find();
  const StoryboardTargetRecord* record = table != nullptr ? table->FindRecord(timeline) : nullptr;
  return record != nullptr ? record->targetProperty : EmptyText();
}

void StoryboardTargetTable::SetTarget(const Timeline& timeline, FrameworkElement* element) {
  StoryboardTargetRecord& record = ForThread().RecordOf(timeline);
  record.target = element;
  record.targetName = element != nullptr ? element->GetName() : Yorb::Misc::Utf8String();
}

void StoryboardTargetTable::SetTargetProperty(const Timeline& timeline,
                                              const Yorb::Misc::Utf8String& property) {
  ForThread().RecordOf(timeline).targetProperty = property;
}

void StoryboardTargetTable::Forget(const Timeline& timeline) {
  if (StoryboardTargetTable* table = Find()) {
    if (table->records_.erase(&timeline) != 0) {
      table->Changed();
    }
  }
}

void StoryboardTargetTable::ForgetElement(const FrameworkElement& element) {
  if (StoryboardTargetTable* table = Find()) {
    table->ForgetElement(static_cast<const UIElement&>(element));
  }
}

const StoryboardTargetRecord* StoryboardTargetTable::FindRecord(const Timeline& timeline) const {
  const auto found = records_.find(&timeline);
  return found != records_.end() ? &found->second : nullptr;
}

void StoryboardTargetTable::MergeFrom(ThreadContextSlot& other) {
  auto& worker = static_cast<StoryboardTargetTable&>(other);
  for (auto& [timeline, record] : worker.records_) {
    records_[timeline] = std::move(record);
  }
  worker.records_.clear();
  Changed();
  worker.Changed();
}

void StoryboardTargetTable::ForgetElement(const UIElement& element) {
  // The timelines lose the target and resolve their names again when next
  // asked.
  const std::size_t erased = std::erase_if(records_, [&element](const auto& entry) {
    return entry.second.target != nullptr && static_cast<const UIElement*>(entry.second.target) == &element;
  });
  if (erased != 0) {
    Changed();
  }
}

}  // namespace Tovi::Templates
