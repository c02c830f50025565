#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Tovi {

class DependencyObject;

// Metadata flags of a property record.
inline constexpr std::uint32_t MetaRequeue = 0x01;           // a change requeues the element for its parent
inline constexpr std::uint32_t MetaAffectsMeasure = 0x02;    // a change invalidates measure
inline constexpr std::uint32_t MetaAffectsArrange = 0x04;    // a change invalidates arrange
inline constexpr std::uint32_t MetaAffectsRender = 0x08;     // a change asks for a redraw
inline constexpr std::uint32_t MetaInherits = 0x10;          // a change flows down to the children
inline constexpr std::uint32_t MetaInheritable = 0x20;       // inherited writes are accepted
inline constexpr std::uint32_t MetaAttachedPosition = 0x40;  // a change re-arranges the parent

// The level of a write. Local (code, markup, styles, bindings) beats
// inherited; the toolkit's own writes use Internal and above, which pass
// every test.
using ValueSource = std::uint8_t;
inline constexpr ValueSource Local = 0;
inline constexpr ValueSource Inherited = 1;
inline constexpr ValueSource Internal = 2;

// State byte of every value slot.
inline constexpr std::uint8_t kStateInherited = 0x01;  // no local write yet: inherited writes accepted
inline constexpr std::uint8_t kStateReadOnly = 0x02;
inline constexpr std::uint8_t kStateModified = 0x04;
inline constexpr std::uint8_t kStateFlagOverride = 0x08;
inline constexpr std::uint8_t kStatePendingReference = 0x10;

// One static record per declared property. The name may be qualified
// ("Canvas.Left"); lookups compare the part after the first '.'.
struct DependencyProperty {
  const char* name;
  std::int32_t id;
  std::uint32_t flags;
  // Filled on the first construction of a value slot for the property with
  // the value type's name, and the kind code looked up from it.
  mutable std::atomic<const char*> valueTypeName{nullptr};
  mutable std::atomic<std::int32_t> typeKind{0};
  // The number of the short name among the closed registration's
  // inheritable names (-1 when it is none of them), found when a change is
  // first handed down; kInheritableNameUnknown until then.
  static constexpr std::int32_t kInheritableNameUnknown = -2;
  mutable std::atomic<std::int32_t> inheritableName{kInheritableNameUnknown};
  // The short name's bit in the class tables' name sets, found when a
  // change is first handed down; 0 until then.
  mutable std::atomic<std::uint64_t> shortNameBit{0};

  std::string_view GetShortName() const {
    const char* dot = std::strchr(name, '.');
    return dot != nullptr ? std::string_view(dot + 1) : std::string_view(name);
  }
};

// The base of every event's arguments; an event without data passes it
// empty.
struct EventArgs {};

// What a change notification carries.
struct DependencyPropertyChangedEventArgs : EventArgs {
  const DependencyProperty* property = nullptr;
  std::uint32_t flags = 0;  // the flags in force for the owner
  bool inherited = false;   // the value is (still) an inherited one
  bool propagate = true;    // bindings and inheritance are told
};

}  // namespace Tovi
