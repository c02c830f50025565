#pragma once

// What the motion controller asks of its character: motion objects made by
// name from the character's loaded "bcm" resources and given back when their
// layer has faded out, the "cibt" settings of a body motion, and the few
// character values the rates depend on. The character actor answers through
// its own host; tests use a motion-player double.

#include <cstdint>

namespace Application::Scene::Actor::Chara::Motion {

// One engine motion object as the motion layers drive it. Frames are frame
// units (1/30 s).
class CharaMotionObject {
 public:
  static constexpr std::int32_t kPlay = 1;
  static constexpr std::int32_t kStop = 2;

  virtual ~CharaMotionObject() = default;
  virtual void SetPriority(std::int32_t priority) = 0;
  virtual void SetWeight(float weight) = 0;
  virtual void SetRate(float rate) = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual void SetPlayMode(std::int32_t mode) = 0;
  virtual void SetFrame(float frame) = 0;
  virtual float GetFrame() const = 0;
  virtual float GetLength() const = 0;
};

// The settings record of a body motion: blend frames, easing curve and the
// short-fade flag.
struct CharaMotionSettings {
  std::int32_t blend = 0;
  std::int32_t easing = 0;
  bool shortFade = false;
};

class CharaMotionHost {
 public:
  virtual ~CharaMotionHost() = default;
  // The character has a "bcm" motion of that name.
  virtual bool HasMotion(const char* name) const = 0;
  // Starts a motion object of that name; null when there is none.
  virtual CharaMotionObject* StartMotion(const char* name) = 0;
  // Stops and gives back a motion object made by StartMotion.
  virtual void StopMotion(CharaMotionObject* motion) = 0;
  // The "cibt" record of `name`, or else its "all" record.
  virtual bool FindMotionSettings(const char* /*name*/, CharaMotionSettings& /*out*/) const { return false; }
  // Bit 31 of the move controller's current motion template (scale-corrected rate).
  virtual bool IsTemplateScaleCorrected() const { return false; }
  // The world's cut manager actor reports its active flag.
  virtual bool IsCutActive() const { return false; }
  // The y component of the character's scale.
  virtual float GetScaleY() const { return 1.0f; }
  // The motion-keyed lists of the character learn that a body motion
  // starts or goes away.
  virtual void OnBodyMotionStarted(CharaMotionObject* /*body*/) {}
  virtual void OnBodyMotionReleased(CharaMotionObject* /*body*/) {}
};

}  // namespace Application::Scene::Actor::Chara::Motion
