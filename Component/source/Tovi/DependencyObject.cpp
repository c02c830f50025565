#include "Component/source/Tovi/DependencyObject.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "Component/source/Tovi/AttachedProperty.h"
#include "Component/source/Tovi/AttachedPropertyTable.h"
#include "Component/source/Tovi/BindingExpressionFactory.h"
#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/PropertyRegistry.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace Tovi {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::string_view kBindingPrefix = "{Binding";
constexpr std::string_view kAddressNamePrefix = "_0x";

// The class's one record, "Name".
const DependencyProperty& NameRecord() {
  return *GetDependencyObjectRecords()[0];
}

std::string_view ViewOf(const Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

Utf8String TextOf(std::string_view view) {
  return Utf8String(view.data(), static_cast<int>(view.size()));
}

bool IsDotted(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

// The record's number among the closed registration's inheritable names,
// found once per record; -1 while registration is open or for a name not
// in the list.
int InheritableNameOf(const DependencyProperty& property) {
  const PropertyRegistry& registry = PropertyRegistry::Get();
  if (registry.IsOpen()) {
    return -1;
  }
  std::int32_t index = property.inheritableName.load(std::memory_order_relaxed);
  if (index == DependencyProperty::kInheritableNameUnknown) {
    index = registry.FindClosedInheritableName(property.GetShortName());
    property.inheritableName.store(index, std::memory_order_relaxed);
  }
  return index;
}

}  // namespace

DependencyObject::DependencyObject() : name_(*this, NameRecord()) {
  BuildTypePath<DependencyObject>("DependencyObject");
  AttachClassTable(ClassTable::kDependencyObject);
  ThreadContext& context = ThreadContext::Install();
  context.GetInitializeQueue().Push(*this);
  context.GetInitializedQueue().Push(*this);
  objectFlags_ |= kObjectAwaitsInitialize | kObjectAwaitsInitialized;
}

DependencyObject::~DependencyObject() {
  Unregister();
}

const DependencyPropertyInfoBase& DependencyObject::BuildTable(StartupList& list,
                                                               PropertyRegistry& registry) {
  return BuildClassTable<DependencyObject>(list, registry, ClassTable::kDependencyObject,
                                           GetDependencyObjectRecords(), &DependencyObject::GetOwnValue,
                                           &DependencyObject::SetOwnValue);
}

void DependencyObject::EnterClassTable(StartupList& list, ClassTable slot,
                                       const DependencyPropertyInfoBase& table) {
  ClassTableDirectory& directory = ClassTableDirectory::Get();
  if (!directory.Enter(slot, table)) {
    ReportDebug(__FILE__, __LINE__, "Tovi", __func__, "class table %d built twice; the first one stays",
                static_cast<int>(slot));
    return;
  }
  // Arranged right after the table, so it runs before the table dies.
  list.AtTeardown([slot, &table] { ClassTableDirectory::Get().Remove(slot, table); });
}

void DependencyObject::AttachClassTable(ClassTable slot) {
  if (const DependencyPropertyInfoBase* table = ClassTableDirectory::Get().Find(slot)) {
    tables_.push_back(table);
    return;
  }
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true, std::memory_order_relaxed)) {
    ReportDebug(__FILE__, __LINE__, "Tovi", __func__,
                "toolkit registration not made: class property tables are missing");
  }
}

bool DependencyObject::GetOwnValue(std::int32_t id, Utf8String& out) const {
  if (id != kNameId) {
    return false;
  }
  name_.GetText(out);
  return true;
}

bool DependencyObject::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  if (id != kNameId) {
    return false;
  }
  return name_.SetFromText(text, source);
}

void DependencyObject::Unregister() {
  FocusManager::ForgetElement(this);
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return;
  }
  if (HasBindings()) {
    if (BindingExpressionFactory* factory = context->GetBindingFactory()) {
      factory->ReleaseBindings(*this);
    }
  }
  context->ReleaseAttachedValues(*this);
  context->ForgetPendingReferences(this);
  if (IsInitialized()) {
    if (ToviInterface* host = ToviInterface::GetInstance()) {
      host->ObjectDestroyed(*this);
    }
  }
  // Overrides are entered only through SetPropertyFlagOverride, which marks
  // the object.
  if ((objectFlags_ & kObjectHasFlagOverrides) != 0) {
    context->RemoveFlagOverrides(this);
  }
  if ((objectFlags_ & (kObjectAwaitsInitialize | kObjectAwaitsInitialized)) != 0) {
    context->LeaveInitializeQueues(*this, (objectFlags_ & kObjectAwaitsInitialize) != 0,
                                   (objectFlags_ & kObjectAwaitsInitialized) != 0);
  }
  context->ForgetReference(this);
}

const DependencyPropertyInfoBase* DependencyObject::FindProperty(std::string_view name,
                                                                 const DependencyProperty*& property) const {
  property = nullptr;
  if (IsDotted(name)) {
    ThreadContext* context = ThreadContext::Get();
    return context != nullptr ? context->FindAttachedProperty(*this, name, property) : nullptr;
  }
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
    const int index = (*it)->FindIndex(name);
    if (index >= 0) {
      property = (*it)->GetProperty(index);
      return *it;
    }
  }
  return nullptr;
}

std::uint32_t DependencyObject::GetOverriddenFlags(const DependencyProperty& property) const {
  if (const ThreadContext* context = ThreadContext::Get()) {
    if (const std::uint32_t* flags = context->FindFlagOverride(this, &property)) {
      return *flags;
    }
  }
  return property.flags;
}

void DependencyObject::SetPropertyFlagOverride(const DependencyProperty& property, std::uint32_t flags) {
  ThreadContext::Install().SetFlagOverride(this, &property, flags);
  objectFlags_ |= kObjectHasFlagOverrides;
}

std::uint32_t DependencyObject::GetPropertyFlagOverride(const DependencyProperty& property) const {
  const ThreadContext* context = ThreadContext::Get();
  const std::uint32_t* flags = context != nullptr ? context->FindFlagOverride(this, &property) : nullptr;
  return flags != nullptr ? *flags : 0;
}

void DependencyObject::RemovePropertyFlagOverrides() {
  if (ThreadContext* context = ThreadContext::Get()) {
    context->RemoveFlagOverrides(this);
  }
  objectFlags_ &= static_cast<std::uint8_t>(~kObjectHasFlagOverrides);
}

Object* DependencyObject::FindResource(std::string_view key) const {
  const DependencyObject* parent = GetParent();
  return parent != nullptr ? parent->FindResource(key) : nullptr;
}

DependencyObject* DependencyObject::GetTemplatedParent() const {
  const DependencyObject* parent = GetParent();
  return parent != nullptr ? parent->GetTemplatedParent() : nullptr;
}

bool DependencyObject::GetValueAsString(std::string_view name, Utf8String& out, int mode) const {
  if (IsDotted(name)) {
    // Attached properties live in the thread's registers, which answer no
    // inherited read.
    ThreadContext* context = ThreadContext::Get();
    return context != nullptr && context->GetAttachedValueAsString(*this, name, out, mode);
  }
  const DependencyProperty* property = nullptr;
  const DependencyPropertyInfoBase* table = FindProperty(name, property);
  if (table == nullptr) {
    const DependencyObject* parent = GetParent();
    return mode == kReadInherited && parent != nullptr && parent->GetValueAsString(name, out, kReadInherited);
  }
  if (mode == kReadInherited && (GetEffectiveFlags(*property) & MetaInherits) == 0) {
    return false;
  }
  return table->GetValueAsString(*this, property->id, out);
}

bool DependencyObject::WriteFound(const DependencyPropertyInfoBase& table, const DependencyProperty& property,
                                  const Utf8String& text, ValueSource source) {
  const bool accepted =
      source == Local || (source == Inherited && (GetEffectiveFlags(property) & MetaInheritable) != 0);
  if (!accepted) {
    return false;
  }
  if (ViewOf(text).starts_with(kBindingPrefix)) {
    const ThreadContext* context = ThreadContext::Get();
    BindingExpressionFactory* factory = context != nullptr ? context->GetBindingFactory() : nullptr;
    if (factory == nullptr) {
      return false;
    }
    if (factory->IsBindingExpression(text)) {
      return factory->CreateBinding(*this, property, text);
    }
  }
  return table.SetValueFromString(*this, property.id, text, source);
}

bool DependencyObject::SetValueFromString(std::string_view name, const Utf8String& text, ValueSource source) {
  if (IsDotted(name)) {
    // Attached properties are written through the thread's registers, which
    // refuse inherited writes.
    ThreadContext* context = ThreadContext::Get();
    return context != nullptr && context->SetAttachedValueFromString(*this, name, text, source);
  }
  const DependencyProperty* property = nullptr;
  const DependencyPropertyInfoBase* table = FindProperty(name, property);
  if (table != nullptr) {
    return WriteFound(*table, *property, text, source);
  }
  if (source != Inherited) {
    return false;
  }
  // An inherited value the object has no property for flows on to its
  // descendants.
  const int count = GetChildrenCount();
  for (int i = 0; i < count; ++i) {
    if (DependencyObject* child = GetChild(i)) {
      child->SetValueFromString(name, text, Inherited);
    }
  }
  return true;
}

bool DependencyObject::SetValueFromString(const DependencyProperty& property, const Utf8String& text,
                                          ValueSource source) {
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
    if ((*it)->Contains(&property)) {
      return WriteFound(**it, property, text, source);
    }
  }
  return false;
}

void DependencyObject::SetValueFromString(const Utf8String& property, const Utf8String& text) {
  SetValueFromString(ViewOf(property), text, Local);
}

std::int32_t DependencyObject::GetPropertyTypeKind(std::string_view name) const {
  const DependencyProperty* property = nullptr;
  if (FindProperty(name, property) == nullptr) {
    return kMissingPropertyKind;
  }
  if (property->valueTypeName.load(std::memory_order_acquire) == nullptr) {
    return kUnknownValueTypeKind;
  }
  return property->typeKind.load(std::memory_order_relaxed);
}

void DependencyObject::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  // The record is process-wide and fixed: found once, compared on every change.
  static const DependencyProperty& focusScopeRecord =
      GetAttachedPropertyRecord(AttachedPropertyId::IsFocusScope);
  if (args.property == &focusScopeRecord && !IsAttachedHolder()) {
    ApplyFocusScope(*args.property);
  }
  OnOwnRecordChanged(args);
}

// The three steps below run for few changes; out of line, they spare every
// other change the frame of their look-ups and text buffer.
[[gnu::noinline]] void DependencyObject::ApplyFocusScope(const DependencyProperty& property) {
  ThreadContext* context = ThreadContext::Get();
  const auto* holder =
      context != nullptr
          ? dynamic_cast<const AttachedPropertyBool*>(context->GetAttachedHolder(*this, property.name))
          : nullptr;
  if (holder != nullptr) {
    FocusManager::SetIsFocusScope(this, holder->GetValue());
  }
}

[[gnu::noinline]] void DependencyObject::TellBindings(const DependencyPropertyChangedEventArgs& args) {
  const ThreadContext* context = ThreadContext::Get();
  if (BindingExpressionFactory* factory = context != nullptr ? context->GetBindingFactory() : nullptr) {
    factory->NotifyBindings(*this, args);
  }
}

[[gnu::noinline]] void DependencyObject::HandDownValue(const DependencyProperty& property) {
  // Without children there is nobody to hand the text to: the look-up by
  // name and the formatting would be all of the cost.
  const int count = GetChildrenCount();
  if (count == 0) {
    return;
  }
  const std::string_view name = property.GetShortName();
  const int nameIndex = InheritableNameOf(property);
  Utf8String text;
  if (nameIndex >= 0) {
    // A name of the fixed list: every table knows its position, nothing is
    // searched by name. The text is made only for a descendant that takes
    // it: most values (a bar's changing value above its track) have nobody
    // below to read them.
    const auto index = static_cast<std::size_t>(nameIndex);
    const DependencyProperty* own = nullptr;
    const DependencyPropertyInfoBase* table = FindInheritable(index, own);
    if (!HasInheritedWriteTaker(index) || table == nullptr ||
        !table->GetValueAsString(*this, own->id, text)) {
      return;
    }
    for (int i = 0; i < count; ++i) {
      if (DependencyObject* child = GetChild(i)) {
        child->WriteInheritable(index, text);
      }
    }
    return;
  }
  if (!IsDotted(name)) {
    std::uint64_t nameBit = property.shortNameBit.load(std::memory_order_relaxed);
    if (nameBit == 0) {
      nameBit = DependencyPropertyInfoBase::NameBit(name);
      property.shortNameBit.store(nameBit, std::memory_order_relaxed);
    }
    if (!HasInheritedWriteTaker(name, nameBit)) {
      return;
    }
  }
  if (!GetValueAsString(name, text, kReadOwn)) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (DependencyObject* child = GetChild(i)) {
      child->SetValueFromString(name, text, Inherited);
    }
  }
}

bool DependencyObject::HasInheritedWriteTaker(std::size_t nameIndex) const {
  const int count = GetChildrenCount();
  for (int i = 0; i < count; ++i) {
    const DependencyObject* child = GetChild(i);
    if (child == nullptr) {
      continue;
    }
    const DependencyProperty* property = nullptr;
    if (child->FindInheritable(nameIndex, property) != nullptr || child->HasInheritedWriteTaker(nameIndex)) {
      return true;
    }
  }
  return false;
}

// Follows an inherited write of `name` without making it: it goes to every
// child and on below each child that has no property of that name. An
// attached name is written through the thread's registers, so it counts as
// taken.
bool DependencyObject::HasInheritedWriteTaker(std::string_view name) const {
  if (IsDotted(name)) {
    return true;
  }
  return HasInheritedWriteTaker(name, DependencyPropertyInfoBase::NameBit(name));
}

bool DependencyObject::HasInheritedWriteTaker(std::string_view name, std::uint64_t nameBit) const {
  const int count = GetChildrenCount();
  for (int i = 0; i < count; ++i) {
    const DependencyObject* child = GetChild(i);
    if (child == nullptr) {
      continue;
    }
    const bool has = std::any_of(child->tables_.begin(), child->tables_.end(),
                                 [name, nameBit](const DependencyPropertyInfoBase* table) {
                                   return table->FindIndex(name, nameBit) >= 0;
                                 });
    if (has || child->HasInheritedWriteTaker(name, nameBit)) {
      return true;
    }
  }
  return false;
}

void DependencyObject::InheritValuesFromParent() {
  const DependencyObject* parent = GetParent();
  if (parent == nullptr) {
    return;
  }
  const PropertyRegistry& registry = PropertyRegistry::Get();
  Utf8String text;
  if (!registry.IsOpen()) {
    // The fixed list: every table knows its position of each name, so no
    // name is searched on the way.
    const std::size_t count = registry.GetClosedInheritableNames().size();
    if (count <= kInheritableSetSize) {
      InheritListedValues(*parent, count);
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (parent->ReadInheritable(i, text)) {
        WriteInheritable(i, text);
      }
    }
    return;
  }
  // Before the close (no desktop window yet) the names listed so far serve,
  // searched by name (shared: the list outlives a change made meanwhile).
  const std::shared_ptr<const std::vector<std::string>> names = registry.GetInheritableNameList();
  for (const std::string& name : *names) {
    // Attached properties answer no inherited read.
    if (IsDotted(name)) {
      continue;
    }
    if (parent->GetValueAsString(name, text, kReadInherited)) {
      SetValueFromString(name, text, Inherited);
    }
  }
}

// The table and record answering each inheritable name, found in one pass
// over the tables' lists of the names they have.
struct DependencyObject::InheritableSlot {
  const DependencyObject* object = nullptr;
  const DependencyPropertyInfoBase* table = nullptr;
  const DependencyProperty* property = nullptr;
};

// The chain's answers are found in one walk up (the nearest object, and in it
// the most derived table, answers a name), the own records in one pass over
// the own tables; then each name in list order is read from its answer and
// written to the own record, or handed on to the children without one.
void DependencyObject::InheritListedValues(const DependencyObject& parent, std::size_t count) {
  std::array<InheritableSlot, kInheritableSetSize> sources;
  const std::uint64_t all =
      count == kInheritableSetSize ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
  std::uint64_t open = all;
  for (const DependencyObject* object = &parent; object != nullptr && open != 0;
       object = object->GetParent()) {
    open &= ~object->CollectInheritable(open, sources);
  }
  if (open == all) {
    return;
  }
  std::array<InheritableSlot, kInheritableSetSize> targets;
  CollectInheritable(all, targets);
  Utf8String text;
  for (std::size_t i = 0; i < count; ++i) {
    const InheritableSlot& source = sources[i];
    if (source.object == nullptr ||
        (source.object->GetEffectiveFlags(*source.property) & MetaInherits) == 0 ||
        !source.table->GetValueAsString(*source.object, source.property->id, text)) {
      continue;
    }
    const InheritableSlot& target = targets[i];
    if (target.table != nullptr) {
      WriteFound(*target.table, *target.property, text, Inherited);
    } else {
      WriteInheritable(i, text);
    }
  }
}

std::uint64_t DependencyObject::CollectInheritable(
    std::uint64_t wanted, std::array<InheritableSlot, kInheritableSetSize>& slots) const {
  std::uint64_t found = 0;
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
    for (const DependencyPropertyInfoBase::InheritableEntry entry : (*it)->GetInheritableEntries()) {
      const std::uint64_t bit = std::uint64_t{1} << entry.nameIndex;
      if ((wanted & ~found & bit) != 0) {
        found |= bit;
        slots[entry.nameIndex] = {this, *it, (*it)->GetProperty(entry.position)};
      }
    }
  }
  return found;
}

const DependencyPropertyInfoBase* DependencyObject::FindInheritable(
    std::size_t nameIndex, const DependencyProperty*& property) const {
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
    const int position = (*it)->GetInheritablePosition(nameIndex);
    if (position >= 0) {
      property = (*it)->GetProperty(position);
      return *it;
    }
  }
  property = nullptr;
  return nullptr;
}

// The inherited read of GetValueAsString by number: the nearest object up
// the chain that has the property answers, with its value when it lets it
// inherit.
bool DependencyObject::ReadInheritable(std::size_t nameIndex, Utf8String& out) const {
  for (const DependencyObject* object = this; object != nullptr; object = object->GetParent()) {
    const DependencyProperty* property = nullptr;
    if (const DependencyPropertyInfoBase* table = object->FindInheritable(nameIndex, property)) {
      if ((object->GetEffectiveFlags(*property) & MetaInherits) == 0) {
        return false;
      }
      return table->GetValueAsString(*object, property->id, out);
    }
  }
  return false;
}

void DependencyObject::WriteInheritable(std::size_t nameIndex, const Utf8String& text) {
  const DependencyProperty* property = nullptr;
  if (const DependencyPropertyInfoBase* table = FindInheritable(nameIndex, property)) {
    WriteFound(*table, *property, text, Inherited);
    return;
  }
  // An inherited value the object has no property for flows on to its
  // descendants.
  const int count = GetChildrenCount();
  for (int i = 0; i < count; ++i) {
    if (DependencyObject* child = GetChild(i)) {
      child->WriteInheritable(nameIndex, text);
    }
  }
}

DependencyObject* DependencyObject::FindName(std::string_view name, const DependencyObject* skip) {
  if (name.starts_with(kAddressNamePrefix)) {
    char own[32];
    std::snprintf(own, sizeof own, "_0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(this));
    if (name == own) {
      return this;
    }
  } else if (name == ViewOf(GetName())) {
    return this;
  }
  const int count = GetChildrenCount();
  for (int i = 0; i < count; ++i) {
    DependencyObject* child = GetChild(i);
    if (child == nullptr || child == skip) {
      continue;
    }
    if (name == ViewOf(child->GetName())) {
      return child;
    }
    if (DependencyObject* found = child->FindName(name, nullptr)) {
      return found;
    }
  }
  return nullptr;
}

DependencyObject* DependencyObject::FindNameByPath(std::string_view path, bool searchUp,
                                                   const DependencyObject* skip) {
  if (path.empty()) {
    return nullptr;
  }
  DependencyObject* found = this;
  std::string_view rest = path;
  while (found != nullptr) {
    const std::size_t colon = rest.find(':');
    found = found->FindName(rest.substr(0, colon), skip);
    if (colon == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(colon + 1);
  }
  if (found != nullptr || !searchUp) {
    return found;
  }
  DependencyObject* parent = GetParent();
  if (parent == nullptr || parent->IsSearchRoot()) {
    return nullptr;
  }
  return parent->FindNameByPath(path, true, this);
}

void DependencyObject::Initialize() {
  objectFlags_ |= kObjectInitialized;
  if (HasBindings()) {
    const ThreadContext* context = ThreadContext::Get();
    if (BindingExpressionFactory* factory = context != nullptr ? context->GetBindingFactory() : nullptr) {
      factory->InitializeBindings(*this);
    }
  }
}

std::optional<Utf8String> DependencyObject::ResolveResourceReference(const Utf8String& text,
                                                                     const DependencyProperty& property,
                                                                     bool force) {
  ThreadContext* context = ThreadContext::Get();
  const bool isReference = text.GetByteAt(0) == '@';
  if (context == nullptr || (!isReference && !force)) {
    return text;
  }
  if (IsInitialized()) {
    ToviInterface* host = ToviInterface::GetInstance();
    if (host == nullptr) {
      return text;
    }
    const Utf8String propertyName = TextOf(property.GetShortName());
    if (!isReference) {
      // A plain value replaces the reference the host keeps.
      host->CancelReference(*this, propertyName);
      return text;
    }
    ResolvedReference resolved = host->ResolveReference(text, propertyName, *this);
    if (resolved.pending) {
      return std::nullopt;
    }
    return std::move(resolved.text);
  }
  ChangeMap& pending = context->GetChangeMap();
  if (force) {
    pending.Erase(this, &property);
  }
  if (!isReference) {
    return text;
  }
  // One pending reference per property: a newer one replaces it.
  pending.Erase(this, &property);
  pending.Insert(this, &property, text);
  return std::nullopt;
}

void DependencyObject::DropPendingReference(const DependencyProperty& property) {
  if (IsInitialized()) {
    if (ToviInterface* host = ToviInterface::GetInstance()) {
      host->CancelReference(*this, TextOf(property.GetShortName()));
    }
    return;
  }
  if (ThreadContext* context = ThreadContext::Get()) {
    context->GetChangeMap().Erase(this, &property);
  }
}

void DependencyObject::ResolvePendingReferences() {
  ThreadContext* context = ThreadContext::Get();
  ToviInterface* host = ToviInterface::GetInstance();
  if (context == nullptr || host == nullptr) {
    return;
  }
  ChangeMap& pending = context->GetChangeMap();
  const std::size_t count = pending.size();
  for (std::size_t i = 0; i < count && !pending.empty(); ++i) {
    const auto first = pending.begin();
    DependencyObject* object = const_cast<DependencyObject*>(first->first);
    const DependencyProperty* property = first->second.key;
    const Utf8String text = first->second.text;
    ResolvedReference resolved = host->ResolveReference(text, TextOf(property->GetShortName()), *object);
    if (resolved.pending) {
      pending.Erase(first, std::next(first));
      continue;
    }
    // The slot's pending bit is set, so this write drops the entry.
    pending.Erase(first, std::next(first));
    object->SetValueFromString(*property, resolved.text, Local);
  }
  pending.Clear();
}

bool DependencyObject::RunInitializeQueue() {
  ResolvePendingReferences();
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return false;
  }
  auto& queue = context->GetInitializeQueue();
  const bool any = !queue.empty();
  while (!queue.empty()) {
    DependencyObject& object = queue.TakeFront();
    object.objectFlags_ &= static_cast<std::uint8_t>(~kObjectAwaitsInitialize);
    object.Initialize();
  }
  return any;
}

void DependencyObject::RunInitializedQueue() {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return;
  }
  auto& queue = context->GetInitializedQueue();
  while (!queue.empty()) {
    DependencyObject& object = queue.TakeBack();
    object.objectFlags_ &= static_cast<std::uint8_t>(~kObjectAwaitsInitialized);
    object.OnInitialized();
  }
}

}  // namespace Tovi
