#pragma once

#include <cstdint>

namespace Component::Lua::GameEngine::Work {

// The code of one of a control's three work areas; operations take a pointer
// to such a byte and use its value as the index of the area's container.
using WorkArea = std::uint8_t;

inline constexpr WorkArea kSaveArea = 0;
inline constexpr WorkArea kTempArea = 1;
inline constexpr WorkArea kSyncArea = 2;
inline constexpr std::size_t kAreaCount = 3;

// The shared-work type that means "this control's own bytes".
inline constexpr std::int16_t kNoSharedWork = -2;
// The shared-work type that a provider reads as "nothing shared".
inline constexpr std::int16_t kNotShared = -1;

// Values of this many bytes or more travel in marked chunks and are not
// reported to a change listener.
inline constexpr std::uint32_t kLargeValueBytes = 94;

}  // namespace Component::Lua::GameEngine::Work
