#pragma once

#include <cstdint>
#include <string_view>

namespace Tovi {

// Kind code of a value type name used by the property tables; each known
// name has its own code, any other name 1. Only equality of codes counts.
inline constexpr std::int32_t kUnknownValueTypeKind = 1;
std::int32_t GetValueTypeKind(std::string_view typeName);

}  // namespace Tovi
