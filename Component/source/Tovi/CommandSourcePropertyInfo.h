#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Ids of the three properties every command source shares.
inline constexpr std::int32_t kCommandPropertyId = 0;
inline constexpr std::int32_t kCommandTargetPropertyId = 1;
inline constexpr std::int32_t kCommandParameterPropertyId = 2;

// The shared records "Command", "CommandTarget" and "CommandParameter"
// (flags 0), in id order.
std::span<const DependencyProperty* const> GetCommandSourceRecords();

// An owner with an embedded command-source part that reads and writes the
// three properties by id.
template <class Owner>
concept CommandSourceOwner = requires(Owner& owner, const Owner& constOwner, std::int32_t id,
                                      Yorb::Misc::Utf8String& out, const Yorb::Misc::Utf8String& text,
                                      ValueSource source) {
  { constOwner.GetCommandSource().GetValueAsString(id, out) } -> std::same_as<bool>;
  { owner.GetCommandSource().SetValueFromString(id, text, source) } -> std::same_as<bool>;
};

// The command-source table of one owner class: the shared records, with the
// text functions of the owner's command-source part.
template <class Owner>
requires CommandSourceOwner<Owner>
class CommandSourcePropertyInfo final : public DependencyPropertyInfoBase {
 public:
  using OwnerType = Owner;

  CommandSourcePropertyInfo() : DependencyPropertyInfoBase(GetCommandSourceRecords()) {}

  bool GetValueAsString(const DependencyObject& owner, std::int32_t id,
                        Yorb::Misc::Utf8String& out) const override {
    return static_cast<const Owner&>(owner).GetCommandSource().GetValueAsString(id, out);
  }
  bool SetValueFromString(DependencyObject& owner, std::int32_t id, const Yorb::Misc::Utf8String& text,
                          ValueSource source) const override {
    return static_cast<Owner&>(owner).GetCommandSource().SetValueFromString(id, text, source);
  }
};

}  // namespace Tovi
