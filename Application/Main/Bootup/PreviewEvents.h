#pragma once

// The character element events the preview stage sends, with their
// payloads. Codes and layouts not fixed by the character actor's own
// protocol are chosen here and used by nothing else.

#include <cstdint>

namespace Application::Main::Bootup::PreviewEvents {

// Start state: 18 with a float, 22-25 with a 32-bit zero, 35 a position.
inline constexpr std::int32_t kStartScale = 18;
inline constexpr float kStartScaleValue = 200.0f;
inline constexpr std::int32_t kStartStates[] = {23, 22, 24, 25};
inline constexpr std::int32_t kPosition = 35;
// Visibility: one byte, 1 shown.
inline constexpr std::int32_t kVisibility = 33;
// Transition (fade and move): TransitionRecord.
inline constexpr std::int32_t kTransition = 38;
inline constexpr std::int32_t kTransitionAction = 12;
// Rotation: one float angle.
inline constexpr std::int32_t kRotation = 41;
// Action: ActionRecord.
inline constexpr std::int32_t kAction = 40;
inline constexpr std::int32_t kSelectAction = 28011;
inline constexpr std::int32_t kActionKindTribe = 5;
inline constexpr std::int32_t kActionKindCloseUp = 10;
// An action by its name (16 bytes, NUL-padded).
inline constexpr std::int32_t kActionByName = 44;
// The appearance flags event (one byte).
inline constexpr std::int32_t kAppearanceFlags = 55;

struct TransitionRecord {
  std::int32_t action = kTransitionAction;
  float fromOpacity = 0;
  float toOpacity = 0;
  float from[4] = {};
  float to[4] = {};
};
static_assert(sizeof(TransitionRecord) == 44);

struct ActionRecord {
  std::int32_t kind = 0;
  std::int32_t action = 0;
  std::int32_t parameters[2] = {-1, -1};
};
static_assert(sizeof(ActionRecord) == 16);

}  // namespace Application::Main::Bootup::PreviewEvents
