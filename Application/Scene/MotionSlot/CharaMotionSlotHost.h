#pragma once

// What the motion slots ask of their character: motion players made by name
// and given back, the cut state and its blend length, the blend-table rows,
// the motion-hold switch, and the controllers that follow the body motion
// (the paired-motion controller, the three motion-linked controllers, the
// motion queue and the motion references).

#include <cstdint>

#include "src/Fw/Base/ScheduleControllerInterfaces.h"

namespace Application::Scene::MotionSlot {

using MotionPlayer = YORB::Ulka::Engine::Common::ISceneObject::IMccObject;

// One row of a motion's blend table: easing kind and length in frames.
struct BlendRow {
  std::int8_t easing = 0;
  std::int8_t length = 0;
};

class CharaMotionSlotHost {
 public:
  virtual ~CharaMotionSlotHost() = default;
  // A new motion player for that name; null when the character has none.
  virtual MotionPlayer* FindMotion(const char* name) = 0;
  // Gives back a player made by FindMotion.
  virtual void ReleaseMotion(MotionPlayer* player) = 0;
  // The world's cut manager reports a cut in progress.
  virtual bool IsCutInProgress() const { return false; }
  // The character's blend length (frames) for motions started during a cut.
  virtual std::int32_t GetCutBlendLength() const { return 0; }
  // The row `row` of the blend table of motion `motion`; false when the
  // table or the row is missing.
  virtual bool FindBlendRow(const char* motion, const char* row, BlendRow& out) const {
    (void)motion;
    (void)row;
    (void)out;
    return false;
  }
  virtual void SetMotionHold(bool on) { (void)on; }
  // The paired-motion controller accepts (true) or refuses a paired motion.
  virtual bool AcceptPairedMotion(const char* name, std::uint8_t serial) {
    (void)name;
    (void)serial;
    return true;
  }
  virtual void EndPairedMotion(std::uint8_t serial) { (void)serial; }
  // The three motion-linked controllers learn that a base player starts or ends.
  virtual void OnLinkedMotionStart(MotionPlayer* base) { (void)base; }
  virtual void OnLinkedMotionEnd(MotionPlayer* base) { (void)base; }
  // The motion queue hears that an ordinary ('m') motion is going.
  virtual void NotifyMotionQueue(MotionPlayer* base) { (void)base; }
  // The character's motion references forget a removed base player.
  virtual void ForgetMotion(MotionPlayer* base) { (void)base; }
};

}  // namespace Application::Scene::MotionSlot
