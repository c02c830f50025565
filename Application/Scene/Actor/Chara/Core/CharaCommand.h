#pragma once

// The command kinds a character's main-thread element sends to its actor and
// the events the actor sends back; shared by both sides. A command of kind k
// travels as scene packet type k + 20; an event of kind k as main packet
// type k + 3.

#include <array>
#include <cstdint>

namespace Application::Scene::Actor::Chara::Core {

struct CharaCommand {
  enum Kind : std::int32_t {
    kRequestFile = 0,
    kSetPosition = 1,
    kPreloadAction = 3,
    kPlayAction = 4,
    kPlaySchedule = 5,
    kPlayPrefixedSchedule = 6,
    kRequestEffectFile = 7,
    kAppearance = 8,
    kLookAtOff = 9,
    kLookAtCharacter = 10,
    kLookAtLocator = 11,
    kLookAtPoint = 12,
    kLookAtDirection = 13,
    kDisplayName = 14,
    kMoveSpeeds = 15,
    kCollision = 17,
    kProbeRange = 18,
    kVisible = 19,
    kNamePlate = 20,
    kColorDistanceRule = 21,
    kColorFadeIn = 22,
    kColorHideFade = 23,
    kColorPulse = 24,
    kOcclusionQuery = 25,
    kReset = 27,
    kAnalogMove = 28,
    kToggleKeepMoving = 30,
    kMoveIndex = 31,
    kStopKeepMoving = 32,
    kScale = 33,
    kHeading = 34,
    kReportAndSetPosition = 35,
    kHoverTarget = 36,
    kColorCommand = 37,
    kAppearByMoving = 38,
    kIdleName = 39,
    kTurn = 40,
    kTurnAndWait = 41,
    kCancelTurn = 42,
    kTargetHeading = 43,
    kDestination = 44,
    kMoveEndMotion = 45,
    kStatusTicket = 46,
    kPushStatus = 47,
    kPushStance = 48,
    kPushPoseTable = 49,
    kMainStatus = 50,
    kSubStatus = 51,
    kConditionsRefresh = 52,
    kConditions = 53,
    kConditionEnabled = 54,
    kMoveFreeze = 55,
    kSound = 73,
  };

  enum Event : std::int32_t {
    kEventMoveEnd = 56,
    kEventBox = 58,
    kEventPosition = 59,
    kEventStanceChanged = 61,
    kEventDrawn = 62,
    kEventActionEnded = 63,
    kEventActionLog = 64,
    kEventSubStatusKick = 65,
    kEventRegion = 66,
    kEventLayoutOffset = 67,
    kEventRegionByteA = 68,
    kEventRegionByteB = 69,
    kEventHidden = 70,
    kEventSurface = 71,
  };

  // Command 6's schedule name: "1" for a weapon visual, "0" otherwise,
  // followed by the first 14 bytes of the payload's name and a terminator.
  static std::array<char, 17> PrefixedScheduleName(const std::uint8_t* name, bool weapon);

  // Main packet type of a pad vibration (target 0).
  static constexpr std::int32_t kPadVibrationPacket = 2;
};

}  // namespace Application::Scene::Actor::Chara::Core
