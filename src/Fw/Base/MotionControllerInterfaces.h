#pragma once

// The faces of a model's motion controller and of one of its motions, as
// curve objects and the application use them.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Common::ISceneObject {

// The handle of one motion. Frames are 1/30 second.
class IMotionLayerController {
 public:
  virtual ~IMotionLayerController() = default;
  virtual void SetFrame(float frame) = 0;
  virtual float GetFrame() const = 0;
  virtual float GetStartFrame() const = 0;
  virtual float GetEndFrame() const = 0;
  virtual bool IsEnded() const = 0;
  virtual void MarkEnded() = 0;
  virtual void Step() = 0;
  virtual void SetLayerSpeed(float speed) = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual bool IsLoop() const = 0;
  virtual bool IsChannelWeightPartial(std::int32_t channel) const = 0;
  virtual std::int32_t GetChannelCount() const = 0;
  virtual void SetChannelEnabled(std::int32_t channel, bool enabled) = 0;
  virtual void SetChannelWeight(std::int32_t channel, float weight) = 0;
  virtual float GetChannelWeight(std::int32_t channel) const = 0;
  // Bit per joint of `names` (null-terminated list) that the motion moves;
  // the number of joints written.
  virtual std::int32_t BuildJointMask(const char* const* names, std::uint8_t* output) const = 0;
  virtual bool GetLayerOption() const = 0;
  virtual void SetLayerOption(bool on) = 0;
  virtual bool IsStarted() const = 0;
  virtual bool IsPartial() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
};

class IMotionController {
 public:
  // Root modes.
  static constexpr std::uint32_t kRootMoves = 0;
  static constexpr std::uint32_t kRootOff = 1;
  static constexpr std::uint32_t kRootMarkOnly = 2;

  virtual ~IMotionController() = default;
  virtual std::int32_t CreateMotion(Dw::SceneGraph::Resource::ResourceNode* node) = 0;
  virtual void DestroyMotion(std::int32_t index) = 0;
  virtual void PlayMotion(std::int32_t index, std::uint8_t priority) = 0;
  virtual void StopMotion(std::int32_t index) = 0;
  virtual void SetLayerKey(std::int32_t index, std::int32_t key, std::int32_t value, float time,
                           std::uint8_t amount, bool mode) = 0;
  virtual void SetLayerKeyNow(std::int32_t index, std::int32_t key, std::int32_t value, std::uint8_t amount,
                              bool mode) = 0;
  virtual void ResetLayerMarks() = 0;
  virtual void ClearPlayList() = 0;
  virtual void DestroyAllMotions() = 0;
  virtual IMotionLayerController* GetMotion(std::int32_t index) const = 0;
  virtual std::int32_t GetPlayingCount() const = 0;
  virtual std::int32_t GetPlayingMotion(std::int32_t i) const = 0;
  virtual bool IsAllPlayingDone() const = 0;
  virtual void SetRootMode(std::uint32_t mode) = 0;
  virtual std::uint32_t GetRootMode() const = 0;
  virtual void SetRootOffset(const Math::Vector& v) = 0;
  virtual void SetRootScale(const Math::Vector& v) = 0;
  virtual void SetRootTranslationScale(const Math::Vector& v) = 0;
  virtual const Math::Vector* GetRootScale() const = 0;
  virtual const Math::Vector* GetRootTranslationScale() const = 0;
  virtual void SetUniformRootScale(float s) = 0;
  virtual float GetRootScaleX() const = 0;
  virtual void SetSpeed(float s) = 0;
  virtual float GetSpeed() const = 0;
  virtual void SetUpdateEnabled(bool on) = 0;
  virtual bool IsUpdateEnabled() const = 0;
  virtual void SetRootUsesTime(bool on) = 0;
  virtual bool IsRootUsesTime() const = 0;
  virtual void SetNoForcedSkeletonUpdate(bool on) = 0;
  virtual void SetUserFlag(bool on) = 0;
  virtual bool GetUserFlag() const = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
