#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/ParsedValue.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Whether a table joins the process-wide registration (per-class tables do,
// per-object tables never).
enum class TableListing { kListed, kUnlisted };

// One class's table of property records and its two text functions.
class DependencyPropertyInfoBase {
 public:
  explicit DependencyPropertyInfoBase(std::span<const DependencyProperty* const> records,
                                      TableListing listing = TableListing::kListed);
  DependencyPropertyInfoBase(const DependencyPropertyInfoBase&) = delete;
  DependencyPropertyInfoBase& operator=(const DependencyPropertyInfoBase&) = delete;
  virtual ~DependencyPropertyInfoBase() = default;

  // Position of the first record whose short name (after its first '.')
  // equals `name` ignoring ASCII case; -1 when none does.
  int FindIndex(std::string_view name) const;
  int GetCount() const { return static_cast<int>(records_.size()); }
  const DependencyProperty* GetProperty(int index) const { return records_[static_cast<std::size_t>(index)]; }
  bool Contains(const DependencyProperty* property) const;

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
  // The records' short names, found once: lookups by name compare lengths
  // first and fold case only on equal lengths.
  std::vector<std::string_view> shortNames_;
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

  DependencyPropertyInfo(std::span<const DependencyProperty* const> records, Getter getter, Setter setter)
      : DependencyPropertyInfoBase(records), getter_(getter), setter_(setter) {}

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

}  // namespace Tovi
