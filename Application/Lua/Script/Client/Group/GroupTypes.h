#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Group {

using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
using DisplayNameRecord = Name::DisplayNameRecord;
using GroupId = std::uint64_t;

inline constexpr IndividualIndex kInvalidIndex = Component::Lua::GameEngine::kInvalidIndividualIndex;
// The kind of the local player's own group.
inline constexpr std::uint32_t kPlayerGroupKind = 10001;
// A kind's visibility byte that lets notices through.
inline constexpr std::uint8_t kVisible = 15;

// The name a member without one is given: no id, empty text, final.
inline DisplayNameRecord EmptyName() {
  return DisplayNameRecord{};
}

// The name id with "none" read as 0, as names are compared.
inline std::int32_t ComparableId(const DisplayNameRecord& record) {
  return record.RequestId();
}

// One argument of a group script callback.
struct CallNil {
  bool operator==(const CallNil&) const = default;
};
struct CallControl {
  IndividualIndex index = kInvalidIndex;
  bool operator==(const CallControl&) const = default;
};
using CallArgument = std::variant<CallNil, bool, std::int64_t, std::string, CallControl>;
using CallArguments = std::vector<CallArgument>;

}  // namespace Application::Lua::Script::Client::Group
