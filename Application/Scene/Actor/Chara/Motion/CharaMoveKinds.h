#pragma once

// The small value kinds the move controller hands to the status modes'
// handlers. They are plain 32-bit enumerations so that handlers written over
// integers keep working.

#include <cstdint>

namespace Application::Scene::Actor::Chara::Motion {

// The class of a timed turn by the angle from the current heading: negative
// classes turn left, positive ones right; 0 is no turn.
enum eDirection : std::int32_t {
  kDirectionNone = 0,
  kDirectionLeft40 = -1,   // up to 40 degrees to the left
  kDirectionLeft110 = -2,  // up to 110 degrees to the left
  kDirectionLeft180 = -3,  // up to 180 degrees to the left
  kDirectionRight40 = 1,   // less than 40 degrees to the right
  kDirectionRight110 = 2,  // 40 to 110 degrees to the right
  kDirectionRight180 = 3,  // 110 to 180 degrees to the right
};

// How a timed turn was asked for: a plain turn, or a command turn in mode 2.
enum eTurnType : std::int32_t {
  kTurnTypePlain = 0,
  kTurnTypeMode2 = 1,
};

// The move index the status modes are told about (an index of the speed
// table; the first four have their own motions).
enum eGear : std::int32_t {
  kGearStand = 0,
  kGearWalk = 1,
  kGearRun = 2,
  kGearStanceRun = 3,
};

// Where the target actor lies relative to the walking direction.
enum eTargetMoveDirection : std::int32_t {
  kTargetAhead = 0,      // within 45 degrees either way
  kTargetBehind = 1,     // 135 to 225 degrees
  kTargetAtMinus90 = 2,  // 225 to 315 degrees
  kTargetAtPlus90 = 3,   // 45 to 135 degrees
};

}  // namespace Application::Scene::Actor::Chara::Motion
