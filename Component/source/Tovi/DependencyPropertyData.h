#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <span>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/PropertyBase.h"

namespace Tovi {

// A per-object table that owns its N values (attached holders, triggers,
// trigger actions). Property `id` is the value at position `id`; the table
// is never listed in the process-wide registration.
template <class Owner, std::size_t N>
class DependencyPropertyData final : public DependencyPropertyInfoBase {
 public:
  using OwnerType = Owner;
  // Told of every change after the owner's own OnPropertyChanged, with the
  // table's context word.
  using ChangedCallback =
      std::function<void(std::uintptr_t context, const DependencyPropertyChangedEventArgs&)>;
  // Runs before a write; when it answers true, `changed` decides whether the
  // value changed and the value object is not written.
  using PreWriteHook = std::function<bool(Owner& owner, std::int32_t id, const ParsedValue& value,
                                          ValueSource source, bool& changed)>;

  DependencyPropertyData(Owner& owner, std::span<const DependencyProperty* const, N> records,
                         const std::array<PropertyBase*, N>& values, ChangedCallback changed = {},
                         PreWriteHook preWrite = {}, std::uintptr_t context = 0)
      : DependencyPropertyInfoBase(records, TableListing::kUnlisted),
        owner_(&owner),
        values_(values),
        changed_(std::move(changed)),
        preWrite_(std::move(preWrite)),
        context_(context) {
    static_assert(std::derived_from<Owner, DependencyObject>, "the owner is a toolkit object");
  }

  Owner& GetOwner() const { return *owner_; }
  PropertyBase* GetValueObject(std::int32_t id) const {
    return id >= 0 && static_cast<std::size_t>(id) < N ? values_[static_cast<std::size_t>(id)] : nullptr;
  }

  // The table's values are its owner's: the object a caller hands in is not
  // used (an attached holder's table, answered for its element's dotted
  // name, still writes the holder).
  bool GetValue(const DependencyObject& owner, std::int32_t id, ParsedValue& out) const override {
    static_cast<void>(owner);
    const PropertyBase* value = GetValueObject(id);
    if (value == nullptr) {
      return false;
    }
    value->GetValue(out, *owner_);
    return true;
  }

  bool GetValueAsString(const DependencyObject& owner, std::int32_t id,
                        Yorb::Misc::Utf8String& out) const override {
    ParsedValue value;
    if (!GetValue(owner, id, value)) {
      return false;
    }
    out = value.GetText();
    return true;
  }

  bool SetValueFromString(DependencyObject& owner, std::int32_t id, const Yorb::Misc::Utf8String& text,
                          ValueSource source) const override {
    return SetValue(owner, id, ParsedValue(text), source);
  }

  // Answers whether the value changed; false for an unknown id or a refused
  // or equal write.
  bool SetValue(DependencyObject& owner, std::int32_t id, const ParsedValue& value,
                ValueSource source) const override {
    static_cast<void>(owner);
    PropertyBase* target = GetValueObject(id);
    if (target == nullptr) {
      return false;
    }
    Owner& typed = *owner_;
    DependencyPropertyChangedEventArgs args;
    args.property = &target->GetProperty();
    args.flags = target->GetMetadataFlags();
    args.inherited = source != Local;
    args.propagate = true;
    bool changed = false;
    if (!preWrite_ || !preWrite_(typed, id, value, source, changed)) {
      changed = target->SetValue(typed, value, source);
    }
    if (changed && changed_) {
      typed.OnPropertyChanged(args);
      changed_(context_, args);
    }
    return changed;
  }

 private:
  Owner* owner_;
  std::array<PropertyBase*, N> values_;
  ChangedCallback changed_;
  PreWriteHook preWrite_;
  std::uintptr_t context_;
};

}  // namespace Tovi
