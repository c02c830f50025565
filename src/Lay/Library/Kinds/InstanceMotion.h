#pragma once

// The motion utilities of placed models: play, stop and ask after a motion of
// a BGChip, BGParts or character instance on one of its property's drawables
// (the drawable's motion container), the motion being the base object's
// sub-resource of that number; and whether a model definition has a
// global-time motion at all. Other kinds, a missing property, drawable or
// motion answer false.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils {

// The four option bytes of a play request (see PlayMotionRequest).
struct InstanceMotionOptions {
  std::uint8_t bytes[4] = {0, 0, 0, 0};
};

// The short forms' starts on drawable 0.
enum class InstanceMotionStart {
  kSecondSettingOn,   // {1, 1, 0, 0}
  kSecondSettingOff,  // {1, 0, 0, 0}
  kPaused,            // {1, 0, 1, 0}: speed 0
  kAtEnd,             // {1, 0, 0, 1}: position -1
};

// True when any sub-resource of the definition has the global-time flag.
bool IsAnyMotionActive(const Layout::IBGModelBaseObject* base);

// Plays with the loop enabled at value 128 and the options (all 0 when
// null); true when the motion plays.
bool PlayInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                        const InstanceMotionOptions* options, std::uint32_t drawableIndex);
bool PlayInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                        InstanceMotionStart start);
// Options [0] and [1] given, [2] and [3] zero; drawable 0.
bool PlayInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId, std::uint8_t option0,
                        std::uint8_t option1);
bool StopInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                        std::uint32_t drawableIndex = 0);
bool IsInstanceMotionPlaying(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                             std::uint32_t drawableIndex = 0);
// (a, b) to the drawable's two-value operation (StartMotion: motion a with
// blend value b); false without property or drawable.
bool ApplyToInstanceDrawable(Layout::ILayoutInstanceObject* object, std::int32_t a, std::uint32_t b,
                             std::uint32_t drawableIndex = 0);
// The drawable's argument-less motion-controller operation (StopAllMotions);
// false without property or drawable.
bool CallInstanceDrawableMotion(Layout::ILayoutInstanceObject* object, std::uint32_t drawableIndex = 0);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils
