#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/ParsedValue.h"
#include "Component/source/Tovi/PropertyRegistry.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Whether a table joins the process-wide registration (per-class tables do,
// per-object tables never).
enum class TableListing { kListed, kUnlisted };

// One class's table of property records and its two text functions.
class DependencyPropertyInfoBase {
 public:
  // A listed table joins `registry` while its registration is open and
  // leaves its list again when destroyed first.
  explicit DependencyPropertyInfoBase(std::span<const DependencyProperty* const> records,
                                      TableListing listing = TableListing::kListed,
                                      PropertyRegistry& registry = PropertyRegistry::Get());
  DependencyPropertyInfoBase(const DependencyPropertyInfoBase&) = delete;
  DependencyPropertyInfoBase& operator=(const DependencyPropertyInfoBase&) = delete;
  virtual ~DependencyPropertyInfoBase();

  // Position of the first record whose short name (after its first '.')
  // equals `name` ignoring ASCII case; -1 when none does.
  int FindIndex(std::string_view name) const;
  // The same with the name's bit (NameBit) found once by the caller: a
  // table none of whose names has the bit answers at once, as a value
  // handed down asks every table below it for one name.
  int FindIndex(std::string_view name, std::uint64_t nameBit) const {
    return (nameBits_ & nameBit) == 0 ? -1 : FindIndex(name);
  }
  // One of 64 bits picked by the name's letters, ignoring ASCII case.
  static std::uint64_t NameBit(std::string_view name);
  int GetCount() const { return static_cast<int>(records_.size()); }
  std::span<const DependencyProperty* const> GetRecords() const { return records_; }
  // Whether the table was listed with a registry.
  bool IsListed() const { return registry_ != nullptr; }
  const DependencyProperty* GetProperty(int index) const { return records_[static_cast<std::size_t>(index)]; }
  bool Contains(const DependencyProperty* property) const;
  // Position in this table of the process registration's inheritable name
  // number `nameIndex` (see PropertyRegistry::GetClosedInheritableNames),
  // -1 where the table has no record of that name or the name is an
  // attached one. Only asked once the registration is closed: the positions
  // are found by name once per table, so an element joining a parent no
  // longer searches names.
  int GetInheritablePosition(std::size_t nameIndex) const {
    if (!inheritableReady_.load(std::memory_order_acquire)) {
      FindInheritablePositions();
    }
    return inheritablePositions_[nameIndex];
  }
  // The same answers as a list of the names the table has, in name order.
  struct InheritableEntry {
    std::uint16_t nameIndex;
    std::uint16_t position;
  };
  std::span<const InheritableEntry> GetInheritableEntries() const {
    if (!inheritableReady_.load(std::memory_order_acquire)) {
      FindInheritablePositions();
    }
    return inheritableEntries_;
  }

  // Closes the registration of `registry` (the process's own by default):
  // tables built afterwards are not listed (IsListed answers false). The
  // first desktop window calls it; a second call changes nothing.
  static void CloseRegistration(PropertyRegistry& registry = PropertyRegistry::Get()) { registry.Close(); }

  // The owner's value of property `id` as text; false for an id the class
  // does not declare.
  virtual bool GetValueAsString(const DependencyObject& owner, std::int32_t id,
                                Yorb::Misc::Utf8String& out) const = 0;
  // Writes the owner's property `id` from text; false for an unknown id or
  // a refused write.
  virtual bool SetValueFromString(DependencyObject& owner, std::int32_t id,
                                  const Yorb::Misc::Utf8String& text, ValueSource source) const = 0;
  // The value of property `id` in every reading (built from its text);
  // false for an unknown id.
  virtual bool GetValue(const DependencyObject& owner, std::int32_t id, ParsedValue& out) const;
  // Writes property `id` from the text the value carries.
  virtual bool SetValue(DependencyObject& owner, std::int32_t id, const ParsedValue& value,
                        ValueSource source) const;

 private:
  std::span<const DependencyProperty* const> records_;
  PropertyRegistry* registry_ = nullptr;
  // The records' short names, found once: lookups by name compare lengths
  // first and fold case only on equal lengths.
  std::vector<std::string_view> shortNames_;
  // One bit per short-name length below 64 (bit 63 for every longer one):
  // a name of a length no record has is answered without the scan, as an
  // inherited value handed down passes many tables that lack it.
  std::uint64_t nameLengths_ = 0;
  // The NameBit of every record's short name.
  std::uint64_t nameBits_ = 0;
  // GetInheritablePosition's answers, one per closed inheritable name.
  void FindInheritablePositions() const;
  mutable std::once_flag inheritableOnce_;
  mutable std::atomic<bool> inheritableReady_{false};
  mutable std::vector<std::int16_t> inheritablePositions_;
  mutable std::vector<InheritableEntry> inheritableEntries_;
};

// The table of one owner class, its text functions being typed member
// functions of the owner (a table is only ever added to objects of its
// owner class, see DependencyObject::AddPropertyData).
template <class Owner>
class DependencyPropertyInfo final : public DependencyPropertyInfoBase {
 public:
  using OwnerType = Owner;
  using Getter = bool (Owner::*)(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  using Setter = bool (Owner::*)(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  DependencyPropertyInfo(std::span<const DependencyProperty* const> records, Getter getter, Setter setter,
                         PropertyRegistry& registry = PropertyRegistry::Get())
      : DependencyPropertyInfoBase(records, TableListing::kListed, registry),
        getter_(getter),
        setter_(setter) {}

  bool GetValueAsString(const DependencyObject& owner, std::int32_t id,
                        Yorb::Misc::Utf8String& out) const override {
    return (static_cast<const Owner&>(owner).*getter_)(id, out);
  }
  bool SetValueFromString(DependencyObject& owner, std::int32_t id, const Yorb::Misc::Utf8String& text,
                          ValueSource source) const override {
    return (static_cast<Owner&>(owner).*setter_)(id, text, source);
  }

 private:
  Getter getter_;
  Setter setter_;
};

// A class's table listed before its class exists: the records are known and
// listed in their place, but no object carries the values yet, so both text
// functions answer false. The class attaches its own typed table instead
// when it lands.
class RecordOnlyPropertyInfo final : public DependencyPropertyInfoBase {
 public:
  explicit RecordOnlyPropertyInfo(std::span<const DependencyProperty* const> records,
                                  PropertyRegistry& registry = PropertyRegistry::Get())
      : DependencyPropertyInfoBase(records, TableListing::kListed, registry) {}

  bool GetValueAsString(const DependencyObject&, std::int32_t, Yorb::Misc::Utf8String&) const override {
    return false;
  }
  bool SetValueFromString(DependencyObject&, std::int32_t, const Yorb::Misc::Utf8String&,
                          ValueSource) const override {
    return false;
  }
};

}  // namespace Tovi
