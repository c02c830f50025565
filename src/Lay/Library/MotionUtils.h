#pragma once

// Playing, stopping and time-synchronising the motions of a model through its
// motion container: what the model kinds' instance properties use. Motions
// are named in the container by {animation type code, the resource's name
// cut to 16 characters}. The container's loop value and second per-motion
// setting are passed through unread.

#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils {

using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

// The motions of one model (its animation side implements it).
class IMotionContainer {
 public:
  virtual ~IMotionContainer() = default;
  // The motion's index, -1 when the container has none of that key.
  virtual std::int32_t FindMotion(std::uint32_t typeCode, const char* name16) const = 0;
  // Adds the resource as a motion; its index, -1 when it cannot.
  virtual std::int32_t AddMotion(ResourceNode* resource) = 0;
  virtual void SetLoop(std::int32_t index, std::uint32_t value) = 0;
  virtual void SetSecondSetting(std::int32_t index, std::uint8_t value) = 0;
  // Position in frames.
  virtual void SetPosition(std::int32_t index, float frames) = 0;
  virtual void SetSpeed(std::int32_t index, float speed) = 0;
  virtual bool IsPlaying(std::int32_t index) const = 0;
  virtual void Stop(std::int32_t index) = 0;
  virtual void RemoveMotion(std::int32_t index) = 0;
};

// What PlayMotion tells its caller: the frame rate and the motion index.
struct PlayMotionInfo_ {
  std::int32_t rate = 30;
  std::int32_t motionIndex = -1;
};

// The four option bytes: [0] set the second setting to [1]; [2] start with
// speed 0 instead of 1; [3] start at position -1 instead of 0.
struct PlayMotionRequest {
  IMotionContainer* container = nullptr;
  ResourceNode* resource = nullptr;
  std::uint32_t loopValue = 0;
  bool loopEnabled = false;
  std::uint8_t options[4] = {0, 0, 0, 0};
};

inline constexpr std::int32_t kMotionRate = 30;
inline constexpr std::int64_t kTicksPerSecond = Engine::Common::kTicksPerSecond;
inline constexpr std::uint32_t kInstanceLoopValue = 128;

// The motion index, -1 without container or resource or when it cannot be added.
std::int32_t PlayMotion(const PlayMotionRequest& request, PlayMotionInfo_* info);
std::int32_t PlayMotionSimple(IMotionContainer* container, ResourceNode* resource, bool loopEnabled,
                              PlayMotionInfo_* info, std::uint32_t loopValue);
bool IsMotionPlaying(const IMotionContainer* container, ResourceNode* resource);
bool StopMotion(IMotionContainer* container, ResourceNode* resource);
// The motion's position becomes rate x t / 300000 frames, t = `globalTicks`
// plus the offset frames (when given and not 0) as ticks. Nothing for motion index -1.
void SyncMotionToGlobalTime(IMotionContainer* container, const PlayMotionInfo_& info,
                            const std::int32_t* offsetFrames, std::int64_t globalTicks);
// The same at the layout world's global time (0 without a world).
void SyncMotionToGlobalTime(IMotionContainer* container, const PlayMotionInfo_& info,
                            const std::int32_t* offsetFrames);
// Removes the info's motion from the container; the index becomes -1.
void ReleaseGlobalTimeMotion(PlayMotionInfo_& info, IMotionContainer* container);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils
